<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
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
