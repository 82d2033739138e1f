<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>LineWords</name>
    <message>
        <source>RTS/CTS</source>
        <translation>RTS/CTS</translation>
    </message>
    <message>
        <source>XON/XOFF</source>
        <translation>XON/XOFF</translation>
    </message>
    <message>
        <source>no handshake</source>
        <translation>ohne Handshake</translation>
    </message>
    <message>
        <source>50 baud</source>
        <translation>50 Baud</translation>
    </message>
    <message>
        <source>75 baud</source>
        <translation>75 Baud</translation>
    </message>
    <message>
        <source>110 baud</source>
        <translation>110 Baud</translation>
    </message>
    <message>
        <source>134 baud</source>
        <translation>134 Baud</translation>
    </message>
    <message>
        <source>150 baud</source>
        <translation>150 Baud</translation>
    </message>
    <message>
        <source>200 baud</source>
        <translation>200 Baud</translation>
    </message>
    <message>
        <source>300 baud</source>
        <translation>300 Baud</translation>
    </message>
    <message>
        <source>600 baud</source>
        <translation>600 Baud</translation>
    </message>
    <message>
        <source>1200 baud</source>
        <translation>1200 Baud</translation>
    </message>
    <message>
        <source>1800 baud</source>
        <translation>1800 Baud</translation>
    </message>
    <message>
        <source>2400 baud</source>
        <translation>2400 Baud</translation>
    </message>
    <message>
        <source>4800 baud</source>
        <translation>4800 Baud</translation>
    </message>
    <message>
        <source>9600 baud</source>
        <translation>9600 Baud</translation>
    </message>
    <message>
        <source>14400 baud</source>
        <translation>14400 Baud</translation>
    </message>
    <message>
        <source>19200 baud</source>
        <translation>19200 Baud</translation>
    </message>
    <message>
        <source>28800 baud</source>
        <translation>28800 Baud</translation>
    </message>
    <message>
        <source>38400 baud</source>
        <translation>38400 Baud</translation>
    </message>
    <message>
        <source>57600 baud</source>
        <translation>57600 Baud</translation>
    </message>
    <message>
        <source>76800 baud</source>
        <translation>76800 Baud</translation>
    </message>
    <message>
        <source>115200 baud</source>
        <translation>115200 Baud</translation>
    </message>
    <message>
        <source>230400 baud</source>
        <translation>230400 Baud</translation>
    </message>
    <message>
        <source>no parity</source>
        <translation>keine Parität</translation>
    </message>
    <message>
        <source>odd parity</source>
        <translation>ungerade Parität</translation>
    </message>
    <message>
        <source>even parity</source>
        <translation>gerade Parität</translation>
    </message>
    <message>
        <source>5 data bits</source>
        <translation>5 Datenbits</translation>
    </message>
    <message>
        <source>6 data bits</source>
        <translation>6 Datenbits</translation>
    </message>
    <message>
        <source>7 data bits</source>
        <translation>7 Datenbits</translation>
    </message>
    <message>
        <source>8 data bits</source>
        <translation>8 Datenbits</translation>
    </message>
    <message>
        <source>1 stop bit</source>
        <translation>1 Stoppbit</translation>
    </message>
    <message>
        <source>2 stop bits</source>
        <translation>2 Stoppbits</translation>
    </message>
</context>
<context>
    <name>Resources</name>
    <message>
        <source>Plotfeed</source>
        <translation>Plotfeed</translation>
    </message>
    <message>
        <source>About Plotfeed…</source>
        <translation>Über Plotfeed …</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Send File via Serial Port…</source>
        <translation>Datei über serielle Schnittstelle senden …</translation>
    </message>
    <message>
        <source>Send File via USB…</source>
        <translation>Datei über USB senden …</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Handshake</source>
        <translation>Handshake</translation>
    </message>
    <message>
        <source>Baud Rate</source>
        <translation>Baudrate</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>Parität</translation>
    </message>
    <message>
        <source>Data Bits</source>
        <translation>Datenbits</translation>
    </message>
    <message>
        <source>Stop Bits</source>
        <translation>Stoppbits</translation>
    </message>
    <message>
        <source>Serial Port</source>
        <translation>Serielle Schnittstelle</translation>
    </message>
    <message>
        <source>No serial port found</source>
        <translation>Keine serielle Schnittstelle gefunden</translation>
    </message>
    <message>
        <source>USB Device</source>
        <translation>USB-Gerät</translation>
    </message>
    <message>
        <source>No cutter found</source>
        <translation>Kein Schneideplotter gefunden</translation>
    </message>
    <message>
        <source>Hardware (RTS/CTS)</source>
        <translation>Hardware (RTS/CTS)</translation>
    </message>
    <message>
        <source>Software (XON/XOFF)</source>
        <translation>Software (XON/XOFF)</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ohne</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>Ungerade</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>Gerade</translation>
    </message>
    <message>
        <source>Sending</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>About Plotfeed</source>
        <translation>Über Plotfeed</translation>
    </message>
    <message>
        <source>Sends a prepared cutter job file, unchanged and byte for byte, to a cutting plotter over a serial port or USB.</source>
        <translation>Sendet eine vorbereitete Auftragsdatei unverändert und Byte für Byte über eine serielle Schnittstelle oder USB an einen Schneideplotter.</translation>
    </message>
    <message>
        <source>Copyright © 2026 Plotfeed developers</source>
        <translation>Copyright © 2026 die Entwickler von Plotfeed</translation>
    </message>
    <message>
        <source>GPL-3.0-or-later: no warranty</source>
        <translation>GPL-3.0-or-later: keine Gewährleistung</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The file could not be sent.</source>
        <translation>Die Datei konnte nicht gesendet werden.</translation>
    </message>
    <message>
        <source>History…</source>
        <translation>Verlauf …</translation>
    </message>
    <message>
        <source>Send Again</source>
        <translation>Erneut senden</translation>
    </message>
    <message>
        <source>Send ^0 to which device?</source>
        <translation>^0 an welches Gerät senden?</translation>
    </message>
</context>
<context>
    <name>Screen</name>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
</context>
</TS>
