<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>Backend</name>
    <message>
        <source>%llu bytes</source>
        <translation>%llu Bytes</translation>
    </message>
    <message>
        <source>%.1f KiB</source>
        <translation>%.1f KiB</translation>
    </message>
    <message>
        <source>Sent %s of %s (%d%%)</source>
        <translation>%s von %s gesendet (%d%%)</translation>
    </message>
    <message>
        <source>Sent %s</source>
        <translation>%s gesendet</translation>
    </message>
    <message>
        <source>Serial port %s</source>
        <translation>Serielle Schnittstelle %s</translation>
    </message>
    <message>
        <source>USB cutter %s on USB port %s</source>
        <translation>USB-Schneideplotter %s am USB-Anschluss %s</translation>
    </message>
    <message>
        <source>USB cutter %s with serial number %s</source>
        <translation>USB-Schneideplotter %s mit der Seriennummer %s</translation>
    </message>
    <message>
        <source>Usage: plotfeed job-id user title copies options [file]
</source>
        <translation>Aufruf: plotfeed Auftragsnummer Benutzer Titel Kopien Optionen [Datei]
</translation>
    </message>
    <message>
        <source>No device URI: DEVICE_URI is not set</source>
        <translation>Keine Geräte-URI: DEVICE_URI ist nicht gesetzt</translation>
    </message>
    <message>
        <source>Bad device URI: %s</source>
        <translation>Ungültige Geräte-URI: %s</translation>
    </message>
    <message>
        <source>Bad number of copies &quot;%s&quot;</source>
        <translation>Ungültige Anzahl Kopien „%s“</translation>
    </message>
    <message>
        <source>Cannot open the job&apos;s file: %s</source>
        <translation>Die Datei des Auftrags kann nicht geöffnet werden: %s</translation>
    </message>
    <message>
        <source>The job</source>
        <translation>Der Auftrag</translation>
    </message>
    <message>
        <source> Nothing was sent.</source>
        <translation> Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>The job comes on standard input: sending one copy</source>
        <translation>Der Auftrag kommt über die Standardeingabe: Es wird ein Exemplar gesendet</translation>
    </message>
    <message>
        <source>Waiting for the cutter: </source>
        <translation>Warten auf den Schneideplotter: </translation>
    </message>
    <message>
        <source>The device URI names no single cutter: </source>
        <translation>Die Geräte-URI nennt keinen einzelnen Schneideplotter: </translation>
    </message>
    <message>
        <source> is not attached.</source>
        <translation> ist nicht angeschlossen.</translation>
    </message>
    <message>
        <source>Sending the job to </source>
        <translation>Der Auftrag wird gesendet an </translation>
    </message>
    <message>
        <source>Still waiting for the cutter: %s The job stays queued and is tried again later.</source>
        <translation>Es wird noch immer auf den Schneideplotter gewartet: %s Der Auftrag bleibt in der Warteschlange und wird später erneut versucht.</translation>
    </message>
    <message>
        <source>Job cancelled; the cutter is ready for the next job</source>
        <translation>Auftrag abgebrochen; der Schneideplotter ist bereit für den nächsten Auftrag</translation>
    </message>
    <message>
        <source>Job sent: %s</source>
        <translation>Auftrag gesendet: %s</translation>
    </message>
    <message>
        <source>The job failed after %s%s: %s The cutter may hold part of it: the queue is stopped until the cutter is cleared and the queue is enabled again.</source>
        <translation>Der Auftrag ist nach %s%s gescheitert: %s Der Schneideplotter kann einen Teil davon enthalten: Die Warteschlange ist angehalten, bis der Schneideplotter geleert und die Warteschlange wieder freigegeben ist.</translation>
    </message>
    <message>
        <source>The job failed before any of it was sent: </source>
        <translation>Der Auftrag ist gescheitert, bevor etwas davon gesendet wurde: </translation>
    </message>
    <message>
        <source>Serial port </source>
        <translation>Serielle Schnittstelle </translation>
    </message>
    <message>
        <source>No job: standard input is closed</source>
        <translation>Kein Auftrag: Die Standardeingabe ist geschlossen</translation>
    </message>
</context>
<context>
    <name>CutterAccess</name>
    <message>
        <source>Login of &quot;%s&quot; refused.</source>
        <translation>Anmeldung von „%s“ abgewiesen.</translation>
    </message>
    <message>
        <source>&quot;%s&quot; is not in the group &quot;%s&quot;.</source>
        <translation>„%s“ ist nicht in der Gruppe „%s“.</translation>
    </message>
</context>
<context>
    <name>CutterDevices</name>
    <message>
        <source>Serial port </source>
        <translation>Serielle Schnittstelle </translation>
    </message>
    <message>
        <source>USB cutter</source>
        <translation>USB-Schneideplotter</translation>
    </message>
    <message>
        <source>Network cutter </source>
        <translation>Netzwerk-Schneideplotter </translation>
    </message>
</context>
<context>
    <name>CutterFormats</name>
    <message>
        <source>Refused a job of format %s: not a cutter&apos;s language.</source>
        <translation>Einen Auftrag im Format %s abgelehnt: keine Sprache eines Schneideplotters.</translation>
    </message>
    <message>
        <source>A cutter cuts paths, not pictures: send the job as HP-GL or GP-GL (a PDF, PostScript, raster, image or other document is not sent to the cutter).</source>
        <translation>Ein Schneideplotter schneidet Pfade, keine Bilder: Senden Sie den Auftrag als HP-GL oder GP-GL (ein PDF-, PostScript-, Raster-, Bild- oder anderes Dokument wird nicht an den Schneideplotter gesendet).</translation>
    </message>
</context>
<context>
    <name>CutterJobs</name>
    <message>
        <source>%llu bytes</source>
        <translation>%llu Bytes</translation>
    </message>
    <message>
        <source>Waiting for the cutter: </source>
        <translation>Warten auf den Schneideplotter: </translation>
    </message>
    <message>
        <source>Sending the job to the cutter.</source>
        <translation>Der Auftrag wird an den Schneideplotter gesendet.</translation>
    </message>
    <message>
        <source>Network cutter </source>
        <translation>Netzwerk-Schneideplotter </translation>
    </message>
    <message>
        <source> of </source>
        <translation> von </translation>
    </message>
    <message>
        <source>Sent whole: </source>
        <translation>Vollständig gesendet: </translation>
    </message>
    <message>
        <source>Cancelled after </source>
        <translation>Abgebrochen, nachdem </translation>
    </message>
    <message>
        <source> reached the cutter.</source>
        <translation> den Schneideplotter erreicht hatten.</translation>
    </message>
    <message>
        <source>Not sent: </source>
        <translation>Nicht gesendet: </translation>
    </message>
    <message>
        <source> Nothing reached the cutter.</source>
        <translation> Nichts hat den Schneideplotter erreicht.</translation>
    </message>
    <message>
        <source>The job failed after </source>
        <translation>Der Auftrag ist gescheitert, nachdem </translation>
    </message>
    <message>
        <source> reached the cutter: </source>
        <translation> den Schneideplotter erreicht hatten: </translation>
    </message>
    <message>
        <source> The cutter may hold part of the job: the printer is paused until the cutter is cleared and the printer is resumed.</source>
        <translation> Der Schneideplotter kann einen Teil des Auftrags enthalten: Der Drucker ist angehalten, bis der Schneideplotter geleert und der Drucker fortgesetzt ist.</translation>
    </message>
    <message>
        <source>Bad device URI: %s</source>
        <translation>Ungültige Geräte-URI: %s</translation>
    </message>
    <message>
        <source>Jobs go to a cutter through the send loop only.</source>
        <translation>Aufträge gehen nur über die Sendeschleife an einen Schneideplotter.</translation>
    </message>
    <message>
        <source>Cannot make a printer &quot;%s&quot; for %s.</source>
        <translation>Kann keinen Drucker „%s“ für %s anlegen.</translation>
    </message>
    <message>
        <source>Printer &quot;%s&quot; for %s.</source>
        <translation>Drucker „%s“ für %s.</translation>
    </message>
    <message>
        <source>The cutter is not attached.</source>
        <translation>Der Schneideplotter ist nicht angeschlossen.</translation>
    </message>
    <message>
        <source>The serial port is not attached.</source>
        <translation>Die serielle Schnittstelle ist nicht angeschlossen.</translation>
    </message>
    <message>
        <source>The device is attached again.</source>
        <translation>Das Gerät ist wieder angeschlossen.</translation>
    </message>
    <message>
        <source>The job</source>
        <translation>Der Auftrag</translation>
    </message>
    <message>
        <source>Serial port </source>
        <translation>Serielle Schnittstelle </translation>
    </message>
    <message>
        <source>USB cutter </source>
        <translation>USB-Schneideplotter </translation>
    </message>
    <message>
        <source> on USB port </source>
        <translation> am USB-Anschluss </translation>
    </message>
    <message>
        <source> with serial number </source>
        <translation> mit der Seriennummer </translation>
    </message>
    <message>
        <source>The job was cancelled.</source>
        <translation>Der Auftrag wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The job was cancelled before it started.</source>
        <translation>Der Auftrag wurde abgebrochen, bevor er begann.</translation>
    </message>
    <message>
        <source>not reachable.</source>
        <translation>nicht erreichbar.</translation>
    </message>
    <message>
        <source>Bad device URI: </source>
        <translation>Ungültige Geräte-URI: </translation>
    </message>
    <message>
        <source>Cannot open the job&apos;s file: </source>
        <translation>Die Datei des Auftrags kann nicht geöffnet werden: </translation>
    </message>
    <message>
        <source> is not attached.</source>
        <translation> ist nicht angeschlossen.</translation>
    </message>
    <message>
        <source>The job&apos;s file changed while it was sent.</source>
        <translation>Die Datei des Auftrags hat sich beim Senden geändert.</translation>
    </message>
    <message>
        <source>The job could not be read: </source>
        <translation>Der Auftrag konnte nicht gelesen werden: </translation>
    </message>
    <message>
        <source>: the connection failed while the job was sent.</source>
        <translation>: Die Verbindung ist beim Senden des Auftrags abgebrochen.</translation>
    </message>
    <message>
        <source>Stopping on signal %d.</source>
        <translation>Wird wegen Signal %d beendet.</translation>
    </message>
</context>
<context>
    <name>CuttersPage</name>
    <message>
        <source>idle</source>
        <translation>bereit</translation>
    </message>
    <message>
        <source>sending a job</source>
        <translation>sendet einen Auftrag</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>angehalten</translation>
    </message>
    <message>
        <source>pending</source>
        <translation>wartend</translation>
    </message>
    <message>
        <source>held</source>
        <translation>zurückgehalten</translation>
    </message>
    <message>
        <source>sending</source>
        <translation>wird gesendet</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>gestoppt</translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>abgebrochen</translation>
    </message>
    <message>
        <source>aborted</source>
        <translation>gescheitert</translation>
    </message>
    <message>
        <source>completed</source>
        <translation>fertig</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>nicht erreichbar</translation>
    </message>
    <message>
        <source>other</source>
        <translation>andere</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>State: </source>
        <translation>Zustand: </translation>
    </message>
    <message>
        <source>. Reasons: </source>
        <translation>. Gründe: </translation>
    </message>
    <message>
        <source>Device: </source>
        <translation>Gerät: </translation>
    </message>
    <message>
        <source>Job</source>
        <translation>Auftrag</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Cutters</source>
        <translation>Schneideplotter</translation>
    </message>
    <message>
        <source>Send a job file</source>
        <translation>Eine Auftragsdatei senden</translation>
    </message>
    <message>
        <source>Printer: </source>
        <translation>Drucker: </translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>HP-GL or GP-GL, sent byte for byte.</source>
        <translation>HP-GL oder GP-GL, Byte für Byte gesendet.</translation>
    </message>
    <message>
        <source>Add a serial port or a network cutter</source>
        <translation>Eine serielle Schnittstelle oder einen Netzwerk-Schneideplotter hinzufügen</translation>
    </message>
    <message>
        <source>Name: </source>
        <translation>Name: </translation>
    </message>
    <message>
        <source>ttyUSB0 or socket://192.168.1.20:9100</source>
        <translation>ttyUSB0 oder socket://192.168.1.20:9100</translation>
    </message>
    <message>
        <source>Serial line:</source>
        <translation>Serielle Leitung:</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Printing is open on localhost only.</source>
        <translation>Drucken ist nur auf localhost offen.</translation>
    </message>
    <message>
        <source>The form was not valid; load the page again.</source>
        <translation>Das Formular war ungültig; laden Sie die Seite neu.</translation>
    </message>
    <message>
        <source>Choose a printer and a job file.</source>
        <translation>Wählen Sie einen Drucker und eine Auftragsdatei.</translation>
    </message>
    <message>
        <source>The job could not be kept for the printer.</source>
        <translation>Der Auftrag konnte nicht für den Drucker aufbewahrt werden.</translation>
    </message>
    <message>
        <source>Uploaded job</source>
        <translation>Hochgeladener Auftrag</translation>
    </message>
    <message>
        <source>The job was sent to the printer as job </source>
        <translation>Der Auftrag wurde an den Drucker gesendet als Auftrag </translation>
    </message>
    <message>
        <source>The printer did not take the job.</source>
        <translation>Der Drucker hat den Auftrag nicht angenommen.</translation>
    </message>
    <message>
        <source>Not added: </source>
        <translation>Nicht hinzugefügt: </translation>
    </message>
    <message>
        <source>Added </source>
        <translation>Hinzugefügt: </translation>
    </message>
    <message>
        <source>); its printer appears within seconds.</source>
        <translation>); sein Drucker erscheint binnen Sekunden.</translation>
    </message>
    <message>
        <source>Plotfeed: job files sent to cutting plotters byte for byte.</source>
        <translation>Plotfeed: Auftragsdateien Byte für Byte an Schneideplotter gesendet.</translation>
    </message>
    <message>
        <source>baud</source>
        <translation>Baudrate</translation>
    </message>
    <message>
        <source>data-bits</source>
        <translation>Datenbits</translation>
    </message>
    <message>
        <source>parity</source>
        <translation>Parität</translation>
    </message>
    <message>
        <source>stop-bits</source>
        <translation>Stoppbits</translation>
    </message>
    <message>
        <source>handshake</source>
        <translation>Flusssteuerung</translation>
    </message>
    <message>
        <source>odd</source>
        <translation>ungerade</translation>
    </message>
    <message>
        <source>even</source>
        <translation>gerade</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Only a serial port added by name has a line to change.</source>
        <translation>Nur eine mit Namen hinzugefügte serielle Schnittstelle hat eine Leitung zum Ändern.</translation>
    </message>
    <message>
        <source>Not changed: </source>
        <translation>Nicht geändert: </translation>
    </message>
    <message>
        <source>Changed </source>
        <translation>Geändert: </translation>
    </message>
    <message>
        <source>: the next job is sent with these settings.</source>
        <translation>: Der nächste Auftrag wird mit diesen Einstellungen gesendet.</translation>
    </message>
    <message>
        <source> The job under way keeps the settings it started with.</source>
        <translation> Der laufende Auftrag behält die Einstellungen, mit denen er begann.</translation>
    </message>
</context>
<context>
    <name>DeviceList</name>
    <message>
        <source>serial</source>
        <translation>seriell</translation>
    </message>
    <message>
        <source>usb</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>net</source>
        <translation>Netzwerk</translation>
    </message>
</context>
<context>
    <name>Drop</name>
    <message>
        <source>Drop one file on the window to send it to the chosen port or cutter.</source>
        <translation>Legen Sie eine Datei auf dem Fenster ab, um sie an die gewählte Schnittstelle oder den gewählten Schneideplotter zu senden.</translation>
    </message>
    <message>
        <source>the file</source>
        <translation>die Datei</translation>
    </message>
    <message>
        <source>%ld files were dropped: Plotfeed sends one file at a time.</source>
        <translation>%ld Dateien wurden abgelegt: Plotfeed sendet eine Datei nach der anderen.</translation>
    </message>
    <message>
        <source>What was dropped is not a file.</source>
        <translation>Was abgelegt wurde, ist keine Datei.</translation>
    </message>
    <message>
        <source>%s is a folder, not a file: nothing was sent.</source>
        <translation>%s ist ein Ordner, keine Datei: Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>%s is not there any more: nothing was sent.</source>
        <translation>%s ist nicht mehr da: Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>No serial port or USB cutter is chosen: nothing was sent.</source>
        <translation>Keine serielle Schnittstelle und kein USB-Schneideplotter gewählt: Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>Choose one in the Serial Port or USB Device menu, then send the file again.</source>
        <translation>Wählen Sie eines im Menü „Serielle Schnittstelle“ oder „USB-Gerät“, und senden Sie die Datei dann noch einmal.</translation>
    </message>
    <message>
        <source>“%s”</source>
        <translation>„%s“</translation>
    </message>
</context>
<context>
    <name>EmptyFile</name>
    <message>
        <source>%s is empty: nothing was sent.</source>
        <translation>%s ist leer: Es wurde nichts gesendet.</translation>
    </message>
</context>
<context>
    <name>FileKind</name>
    <message>
        <source>A cutter takes every byte it is sent as a command, and would cut garbage into the material or drag the knife across the mat.</source>
        <translation>Ein Schneideplotter nimmt jedes Byte, das er erhält, als Befehl und würde Unsinn in das Material schneiden oder das Messer über die Schneidematte ziehen.</translation>
    </message>
    <message>
        <source>Save or export the design as a cut job (HP-GL, or the cutter&apos;s own language) from the sign or design program first.</source>
        <translation>Speichern oder exportieren Sie den Entwurf zuerst im Schilder- oder Designprogramm als Schneideauftrag (HP-GL oder die eigene Sprache des Schneideplotters).</translation>
    </message>
    <message>
        <source>Choose the cut job that the sign or design program saved for the cutter.</source>
        <translation>Wählen Sie den Schneideauftrag, den das Schilder- oder Designprogramm für den Schneideplotter gespeichert hat.</translation>
    </message>
    <message>
        <source>%s is %s, not a cutter job. %s</source>
        <translation>%s ist %s, kein Schneideauftrag. %s</translation>
    </message>
    <message>
        <source>a PDF document</source>
        <translation>ein PDF-Dokument</translation>
    </message>
    <message>
        <source>a PostScript document</source>
        <translation>ein PostScript-Dokument</translation>
    </message>
    <message>
        <source>an SVG drawing</source>
        <translation>eine SVG-Zeichnung</translation>
    </message>
    <message>
        <source>an XML or HTML document</source>
        <translation>ein XML- oder HTML-Dokument</translation>
    </message>
    <message>
        <source>a PNG picture</source>
        <translation>ein PNG-Bild</translation>
    </message>
    <message>
        <source>a JPEG picture</source>
        <translation>ein JPEG-Bild</translation>
    </message>
    <message>
        <source>a GIF picture</source>
        <translation>ein GIF-Bild</translation>
    </message>
    <message>
        <source>a ZIP archive</source>
        <translation>ein ZIP-Archiv</translation>
    </message>
    <message>
        <source>an Office document (Word, Excel or PowerPoint)</source>
        <translation>ein Office-Dokument (Word, Excel oder PowerPoint)</translation>
    </message>
    <message>
        <source>an OpenDocument file (LibreOffice)</source>
        <translation>eine OpenDocument-Datei (LibreOffice)</translation>
    </message>
    <message>
        <source>an older Office document (.doc, .xls or .ppt)</source>
        <translation>ein älteres Office-Dokument (.doc, .xls oder .ppt)</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source> or </source>
        <translation> oder </translation>
    </message>
    <message>
        <source> (default %s)</source>
        <translation> (Vorgabe %s)</translation>
    </message>
    <message>
        <source>Usage: %s [OPTION]... DEVICE FILE
       %s --list
       %s --history
       %s [OPTION]... --watch FOLDER DEVICE
       %s --watch-config FILE
       %s --info [--speed MM/S] [--gpgl-step STEP] FILE
</source>
        <translation>Aufruf: %s [OPTION]... GERÄT DATEI
        %s --list
        %s --history
        %s [OPTION]... --watch ORDNER GERÄT
        %s --watch-config DATEI
        %s --info [--speed MM/S] [--gpgl-step SCHRITT] DATEI
</translation>
    </message>
    <message>
        <source>Send FILE (or standard input, when FILE is -) unchanged to a cutting plotter on a
serial port, USB or the network (raw TCP).
</source>
        <translation>Sendet DATEI (oder die Standardeingabe, wenn DATEI - ist) unverändert an einen
Schneideplotter an einer seriellen Schnittstelle, über USB oder über das
Netzwerk (rohes TCP).
</translation>
    </message>
    <message>
        <source>  -l, --list              list the serial ports and cutters (with the network
                          cutters that announce themselves): the name to give
                          as DEVICE, the kind and the label
</source>
        <translation>  -l, --list              listet die seriellen Schnittstellen und die
                          Schneideplotter auf (mit denen im Netzwerk, die sich
                          ankündigen): den Namen für GERÄT, die Art und die
                          Bezeichnung
</translation>
    </message>
    <message>
        <source>      --history           list the jobs sent from the window and with this
                          program, newest first (one tab-separated line each)
</source>
        <translation>      --history           listet die Aufträge auf, die aus dem Fenster und mit
                          diesem Programm gesendet wurden, die neuesten zuerst
                          (je eine Zeile, die Felder durch Tabulatoren getrennt)
</translation>
    </message>
    <message>
        <source>      --watch             send every job saved into FOLDER, one at a time, and
                          move it into FOLDER/sent or FOLDER/failed
</source>
        <translation>      --watch             sendet jeden in ORDNER gespeicherten Auftrag, einen
                          nach dem anderen, und verschiebt ihn nach ORDNER/sent
                          oder ORDNER/failed
</translation>
    </message>
    <message>
        <source>      --watch-config FILE the same, with FOLDER, TARGET and the line options
                          read from FILE
</source>
        <translation>      --watch-config DATEI
                          dasselbe, mit FOLDER, TARGET und den Leitungsoptionen
                          aus DATEI gelesen
</translation>
    </message>
    <message>
        <source>      --after-failure A   when a job failed after bytes went: stop or continue
                          (default stop)
</source>
        <translation>      --after-failure A   wenn ein Auftrag fehlschlug, nachdem schon Bytes
                          gesendet waren: stop (anhalten, die Vorgabe) oder
                          continue (weitermachen)
</translation>
    </message>
    <message>
        <source>      --settle SECONDS    how long a job must stay unchanged, once closed,
                          before it is sent (default 2)
</source>
        <translation>      --settle SEKUNDEN   wie lange ein Auftrag nach dem Schließen unverändert
                          bleiben muss, bevor er gesendet wird (Vorgabe 2)
</translation>
    </message>
    <message>
        <source>  -f, --force             send a file that is plainly no cutter job (a PDF,
                          SVG, picture or office document) all the same
</source>
        <translation>  -f, --force             sendet auch eine Datei, die offensichtlich kein
                          Schneideauftrag ist (ein PDF, SVG, Bild oder
                          Office-Dokument)
</translation>
    </message>
    <message>
        <source>      --info              tell what FILE holds: its language, size, cut length,
                          pen-up travel, paths and a rough cut time; send nothing
</source>
        <translation>      --info              sagt, was DATEI enthält: Sprache, Größe, Schnittlänge,
                          Leerfahrt, Pfade und eine ungefähre Schneidezeit;
                          sendet nichts
</translation>
    </message>
    <message>
        <source>      --speed MM/S        the speed for --info&apos;s cut time (default 100)
</source>
        <translation>      --speed MM/S        die Geschwindigkeit für die Schneidezeit von --info
                          (Vorgabe 100)
</translation>
    </message>
    <message>
        <source>      --gpgl-step STEP    GP-GL&apos;s unit for --info: graphtec (0.1 mm, the default),
                          silhouette (0.05 mm) or a size in mm
</source>
        <translation>      --gpgl-step SCHRITT die Einheit von GP-GL für --info: graphtec
                          (0.1 mm, die Vorgabe), silhouette (0.05 mm) oder eine
                          Größe in mm
</translation>
    </message>
    <message>
        <source>  -q, --quiet             no progress bar; with --watch, no log lines
</source>
        <translation>  -q, --quiet             kein Fortschrittsbalken; mit --watch keine
                          Protokollzeilen
</translation>
    </message>
    <message>
        <source>  -h, --help              show this help
</source>
        <translation>  -h, --help              zeigt diese Hilfe
</translation>
    </message>
    <message>
        <source>  -V, --version           show the version
</source>
        <translation>  -V, --version           zeigt die Version
</translation>
    </message>
    <message>
        <source>DEVICE is a name from --list (ttyUSB0, usb:1-2), a serial port&apos;s device node,
a plotfeed: device URI, or a network cutter as socket://HOST[:PORT] (port 9100
unless given; an IPv6 address in brackets; ?timeout=SECONDS: how long the
cutter may take nothing before the job fails, default 300). The line options
apply to serial ports only.
</source>
        <translation>GERÄT ist ein Name aus --list (ttyUSB0, usb:1-2), der Geräteknoten einer
seriellen Schnittstelle, eine plotfeed:-Geräte-URI oder ein
Netzwerk-Schneideplotter als socket://HOST[:PORT] (Port 9100, wenn keiner
angegeben ist; eine IPv6-Adresse in eckigen Klammern; ?timeout=SEKUNDEN: wie
lange der Schneideplotter nichts annehmen darf, bevor der Auftrag fehlschlägt,
Vorgabe 300). Die Leitungsoptionen gelten nur für serielle Schnittstellen.
</translation>
    </message>
    <message>
        <source>A file that is plainly no cutter job is not sent without --force.
</source>
        <translation>Eine Datei, die offensichtlich kein Schneideauftrag ist, wird ohne --force nicht
gesendet.
</translation>
    </message>
    <message>
        <source>Exit status: 0 when the whole job was sent, 1 when it could not be sent,
2 for a wrong command line, 130 or 143 when stopped by SIGINT, or by SIGTERM
or SIGHUP. With --info: 0 when the job was understood, 1 when not.
Every job is added to the job history, $XDG_STATE_HOME/plotfeed/history.jsonl
(~/.local/state/plotfeed/history.jsonl by default), one JSON line a job.
A watch ends with 0 when a signal stops it between jobs, 130 or 143 when it
stopped a job, 1 when a job failed or the folder cannot be used.
</source>
        <translation>Rückgabewert: 0, wenn der ganze Auftrag gesendet wurde, 1, wenn er nicht
gesendet werden konnte, 2 bei einer falschen Befehlszeile, 130 oder 143, wenn er
durch SIGINT bzw. durch SIGTERM oder SIGHUP angehalten wurde. Mit --info: 0,
wenn der Auftrag verstanden wurde, 1, wenn nicht.
Jeder Auftrag kommt in den Auftragsverlauf,
$XDG_STATE_HOME/plotfeed/history.jsonl (in der Vorgabe
~/.local/state/plotfeed/history.jsonl), eine JSON-Zeile je Auftrag.
Eine Überwachung endet mit 0, wenn ein Signal sie zwischen zwei Aufträgen
anhält, mit 130 oder 143, wenn es einen Auftrag anhielt, mit 1, wenn ein Auftrag
fehlschlug oder der Ordner nicht verwendet werden kann.
</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>the device</source>
        <translation>das Gerät</translation>
    </message>
    <message>
        <source>Send Again</source>
        <translation>Erneut senden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>The last jobs sent from this window and with plotfeed-send, newest first.</source>
        <translation>Die letzten Aufträge aus diesem Fenster und mit plotfeed-send, die neuesten zuerst.</translation>
    </message>
    <message>
        <source>No job has been sent yet.</source>
        <translation>Es wurde noch kein Auftrag gesendet.</translation>
    </message>
    <message>
        <source>“%s”</source>
        <translation>„%s“</translation>
    </message>
    <message>
        <source>Sent %s (%s) to %s in %s</source>
        <translation>Gesendet: %s (%s) an %s in %s</translation>
    </message>
    <message>
        <source>Stopped %s after %s of %s to %s</source>
        <translation>Angehalten: %s nach %s von %s an %s</translation>
    </message>
    <message>
        <source>Nothing sent: %s is empty</source>
        <translation>Nichts gesendet: %s ist leer</translation>
    </message>
    <message>
        <source>Not sent whole: %s of %s of the file %s went to %s</source>
        <translation>Nicht vollständig gesendet: %s von %s der Datei %s gingen an %s</translation>
    </message>
    <message>
        <source>Not sent: %s (%s) to %s</source>
        <translation>Nicht gesendet: %s (%s) an %s</translation>
    </message>
</context>
<context>
    <name>IOStatus</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>should never be seen</source>
        <translation>sollte nie zu sehen sein</translation>
    </message>
    <message>
        <source>general error</source>
        <translation>allgemeiner Fehler</translation>
    </message>
    <message>
        <source>can&apos;t allocate memory</source>
        <translation>Speicher kann nicht belegt werden</translation>
    </message>
    <message>
        <source>resource shortage</source>
        <translation>Mangel an Ressourcen</translation>
    </message>
    <message>
        <source>error during IPC</source>
        <translation>Fehler bei der Interprozesskommunikation</translation>
    </message>
    <message>
        <source>no such device</source>
        <translation>Gerät nicht vorhanden</translation>
    </message>
    <message>
        <source>privilege violation</source>
        <translation>Verletzung der Zugriffsrechte</translation>
    </message>
    <message>
        <source>invalid argument</source>
        <translation>ungültiges Argument</translation>
    </message>
    <message>
        <source>device read locked</source>
        <translation>Gerät für das Lesen gesperrt</translation>
    </message>
    <message>
        <source>device write locked</source>
        <translation>Gerät für das Schreiben gesperrt</translation>
    </message>
    <message>
        <source>exclusive access and device already open</source>
        <translation>exklusiver Zugriff und Gerät bereits geöffnet</translation>
    </message>
    <message>
        <source>sent-received messages had different msg_id</source>
        <translation>gesendete und empfangene Nachrichten hatten verschiedene msg_id</translation>
    </message>
    <message>
        <source>unsupported function</source>
        <translation>nicht unterstützte Funktion</translation>
    </message>
    <message>
        <source>misc. VM failure</source>
        <translation>sonstiger Fehler des virtuellen Speichers</translation>
    </message>
    <message>
        <source>internal error</source>
        <translation>interner Fehler</translation>
    </message>
    <message>
        <source>General I-O error</source>
        <translation>Allgemeiner Ein-/Ausgabefehler</translation>
    </message>
    <message>
        <source>can&apos;t acquire lock</source>
        <translation>Sperre kann nicht erlangt werden</translation>
    </message>
    <message>
        <source>device not open</source>
        <translation>Gerät nicht geöffnet</translation>
    </message>
    <message>
        <source>read not supported</source>
        <translation>Lesen nicht unterstützt</translation>
    </message>
    <message>
        <source>write not supported</source>
        <translation>Schreiben nicht unterstützt</translation>
    </message>
    <message>
        <source>alignment error</source>
        <translation>Ausrichtungsfehler</translation>
    </message>
    <message>
        <source>Media Error</source>
        <translation>Datenträgerfehler</translation>
    </message>
    <message>
        <source>device still open</source>
        <translation>Gerät noch geöffnet</translation>
    </message>
    <message>
        <source>rld failure</source>
        <translation>rld-Fehler</translation>
    </message>
    <message>
        <source>DMA failure</source>
        <translation>DMA-Fehler</translation>
    </message>
    <message>
        <source>Device Busy</source>
        <translation>Gerät belegt</translation>
    </message>
    <message>
        <source>I-O Timeout</source>
        <translation>Zeitüberschreitung bei der Ein-/Ausgabe</translation>
    </message>
    <message>
        <source>device offline</source>
        <translation>Gerät nicht verfügbar</translation>
    </message>
    <message>
        <source>not ready</source>
        <translation>nicht bereit</translation>
    </message>
    <message>
        <source>device not attached</source>
        <translation>Gerät nicht angeschlossen</translation>
    </message>
    <message>
        <source>no DMA channels left</source>
        <translation>keine DMA-Kanäle mehr frei</translation>
    </message>
    <message>
        <source>no space for data</source>
        <translation>kein Platz für Daten</translation>
    </message>
    <message>
        <source>port already exists</source>
        <translation>Anschluss besteht bereits</translation>
    </message>
    <message>
        <source>can&apos;t wire down physical memory</source>
        <translation>physischer Speicher kann nicht festgelegt werden</translation>
    </message>
    <message>
        <source>no interrupt attached</source>
        <translation>kein Interrupt verbunden</translation>
    </message>
    <message>
        <source>no DMA frames enqueued</source>
        <translation>keine DMA-Rahmen eingereiht</translation>
    </message>
    <message>
        <source>oversized msg received on interrupt port</source>
        <translation>zu große Nachricht am Interrupt-Anschluss empfangen</translation>
    </message>
    <message>
        <source>not permitted</source>
        <translation>nicht erlaubt</translation>
    </message>
    <message>
        <source>no power to device</source>
        <translation>Gerät ohne Strom</translation>
    </message>
    <message>
        <source>media not present</source>
        <translation>kein Datenträger vorhanden</translation>
    </message>
    <message>
        <source>media not formatted</source>
        <translation>Datenträger nicht formatiert</translation>
    </message>
    <message>
        <source>no such mode</source>
        <translation>Modus nicht vorhanden</translation>
    </message>
    <message>
        <source>data underrun</source>
        <translation>Datenunterlauf</translation>
    </message>
    <message>
        <source>data overrun</source>
        <translation>Datenüberlauf</translation>
    </message>
    <message>
        <source>the device is not working properly!</source>
        <translation>das Gerät arbeitet nicht richtig!</translation>
    </message>
    <message>
        <source>a completion routine is required</source>
        <translation>eine Abschlussroutine ist nötig</translation>
    </message>
    <message>
        <source>operation aborted</source>
        <translation>Vorgang abgebrochen</translation>
    </message>
    <message>
        <source>bus bandwidth would be exceeded</source>
        <translation>die Bandbreite des Busses würde überschritten</translation>
    </message>
    <message>
        <source>device not responding</source>
        <translation>Gerät antwortet nicht</translation>
    </message>
    <message>
        <source>isochronous I-O request for distant past!</source>
        <translation>isochrone Ein-/Ausgabeanforderung für die ferne Vergangenheit!</translation>
    </message>
    <message>
        <source>isochronous I-O request for distant future</source>
        <translation>isochrone Ein-/Ausgabeanforderung für die ferne Zukunft</translation>
    </message>
    <message>
        <source>data was not found</source>
        <translation>Daten wurden nicht gefunden</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>JobInfo</name>
    <message>
        <source>%s was not read to its end: stopped.</source>
        <translation>%s wurde nicht bis zum Ende gelesen: angehalten.</translation>
    </message>
    <message>
        <source>%s cannot be read: %s.</source>
        <translation>%s kann nicht gelesen werden: %s.</translation>
    </message>
    <message>
        <source>%s is not understood as HP-GL or GP-GL: %s.</source>
        <translation>%s wird nicht als HP-GL oder GP-GL verstanden: %s.</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Cut length:</source>
        <translation>Schnittlänge:</translation>
    </message>
    <message>
        <source>Pen-up travel:</source>
        <translation>Leerfahrt:</translation>
    </message>
    <message>
        <source>Paths:</source>
        <translation>Pfade:</translation>
    </message>
    <message>
        <source>Cut time:</source>
        <translation>Schneidezeit:</translation>
    </message>
    <message>
        <source>about %s at %s mm/s (cuts and travel alike)</source>
        <translation>etwa %s bei %s mm/s (Schnitte wie Leerfahrten)</translation>
    </message>
</context>
<context>
    <name>JobLook</name>
    <message>
        <source>%s × %s mm</source>
        <translation>%s × %s mm</translation>
    </message>
</context>
<context>
    <name>JobOutcome</name>
    <message>
        <source>The cutter holds the start of this job: clear its buffer before the next job.</source>
        <translation>Der Schneideplotter hält den Anfang dieses Auftrags: Leeren Sie seinen Puffer vor dem nächsten Auftrag.</translation>
    </message>
    <message>
        <source>the file</source>
        <translation>die Datei</translation>
    </message>
    <message>
        <source>the device</source>
        <translation>das Gerät</translation>
    </message>
    <message>
        <source>at most </source>
        <translation>höchstens </translation>
    </message>
    <message>
        <source>Nothing sent: %s is empty, at %s.</source>
        <translation>Nichts gesendet: %s ist leer, um %s.</translation>
    </message>
    <message>
        <source>the reason is not known</source>
        <translation>der Grund ist nicht bekannt</translation>
    </message>
    <message>
        <source>Not sent, at %s.
%s</source>
        <translation>Nicht gesendet, um %s.
%s</translation>
    </message>
    <message>
        <source>“%s”</source>
        <translation>„%s“</translation>
    </message>
    <message>
        <source>, paused for %s</source>
        <translation>, pausiert für %s</translation>
    </message>
    <message>
        <source>Sent %s (%s) to %s in %s%s, at %s.</source>
        <translation>Gesendet: %s (%s) an %s in %s%s, um %s.</translation>
    </message>
    <message>
        <source>Stopped %s after %s%s of %s to %s%s, at %s.
%s</source>
        <translation>Angehalten: %s nach %s%s von %s an %s%s, um %s.
%s</translation>
    </message>
    <message>
        <source>Stopped %s before any of it went to %s%s, at %s.</source>
        <translation>Angehalten: %s, bevor etwas davon an %s ging%s, um %s.</translation>
    </message>
    <message>
        <source>Not sent whole: %s (%s) to %s%s, at %s.
%s
%s</source>
        <translation>Nicht vollständig gesendet: %s (%s) an %s%s, um %s.
%s
%s</translation>
    </message>
    <message>
        <source>Not sent whole: %s%s of %s of %s went to %s%s, at %s.
%s
%s</source>
        <translation>Nicht vollständig gesendet: %s%s von %s von %s gingen an %s%s, um %s.
%s
%s</translation>
    </message>
    <message>
        <source>Not sent: %s (%s)%s, at %s.
%s</source>
        <translation>Nicht gesendet: %s (%s)%s, um %s.
%s</translation>
    </message>
</context>
<context>
    <name>JobWords</name>
    <message>
        <source>File “%s”</source>
        <translation>Datei „%s“</translation>
    </message>
    <message>
        <source>USB cutter</source>
        <translation>USB-Schneideplotter</translation>
    </message>
    <message>
        <source>USB cutter %.*s</source>
        <translation>USB-Schneideplotter %.*s</translation>
    </message>
    <message>
        <source>serial port</source>
        <translation>serielle Schnittstelle</translation>
    </message>
    <message>
        <source>Serial port</source>
        <translation>Serielle Schnittstelle</translation>
    </message>
    <message>
        <source>Serial port %.*s</source>
        <translation>Serielle Schnittstelle %.*s</translation>
    </message>
    <message>
        <source>USB cutter %s</source>
        <translation>USB-Schneideplotter %s</translation>
    </message>
    <message>
        <source>The file</source>
        <translation>Die Datei</translation>
    </message>
    <message>
        <source>The open-file dialog</source>
        <translation>Der Öffnen-Dialog</translation>
    </message>
    <message>
        <source>Network cutter </source>
        <translation>Netzwerk-Schneideplotter </translation>
    </message>
    <message>
        <source>Serial port </source>
        <translation>Serielle Schnittstelle </translation>
    </message>
    <message>
        <source>USB cutter </source>
        <translation>USB-Schneideplotter </translation>
    </message>
</context>
<context>
    <name>Journal</name>
    <message>
        <source>is a folder</source>
        <translation>ist ein Ordner</translation>
    </message>
    <message>
        <source>is a symbolic link</source>
        <translation>ist ein symbolischer Link</translation>
    </message>
    <message>
        <source>is a FIFO</source>
        <translation>ist ein FIFO</translation>
    </message>
    <message>
        <source>is a socket</source>
        <translation>ist ein Socket</translation>
    </message>
    <message>
        <source>is a device</source>
        <translation>ist ein Gerät</translation>
    </message>
    <message>
        <source>is not a regular file</source>
        <translation>ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>the state folder </source>
        <translation>der Zustandsordner </translation>
    </message>
    <message>
        <source>cannot open </source>
        <translation>kann nicht öffnen: </translation>
    </message>
    <message>
        <source>: the watcher keeps its journal only in a folder of its own</source>
        <translation>: Die Überwachung führt ihr Journal nur in einem eigenen Ordner</translation>
    </message>
    <message>
        <source> in the folder </source>
        <translation> im Ordner </translation>
    </message>
    <message>
        <source>: it is not a journal of this watcher and was left as it is</source>
        <translation>: Es ist kein Journal dieser Überwachung und wurde gelassen, wie es ist</translation>
    </message>
    <message>
        <source>belongs to another user</source>
        <translation>gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>has other links</source>
        <translation>hat weitere harte Links</translation>
    </message>
    <message>
        <source>changed as it was read</source>
        <translation>änderte sich beim Lesen</translation>
    </message>
    <message>
        <source>the journal that an earlier version kept in the folder, </source>
        <translation>das Journal, das eine frühere Version im Ordner führte, </translation>
    </message>
    <message>
        <source>, named </source>
        <translation>, nennt </translation>
    </message>
    <message>
        <source>, named no job</source>
        <translation>, nennt keinen Auftrag</translation>
    </message>
    <message>
        <source>; it is read this once and removed</source>
        <translation>; es wird dieses eine Mal gelesen und entfernt</translation>
    </message>
</context>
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
    <message>
        <source>handshake as the port has it</source>
        <translation>Handshake, wie ihn die Schnittstelle hat</translation>
    </message>
</context>
<context>
    <name>Network</name>
    <message>
        <source>stopped on request</source>
        <translation>auf Wunsch angehalten</translation>
    </message>
    <message>
        <source>the name </source>
        <translation>der Name </translation>
    </message>
    <message>
        <source> does not exist</source>
        <translation> existiert nicht</translation>
    </message>
    <message>
        <source> could not be looked up (</source>
        <translation> konnte nicht aufgelöst werden (</translation>
    </message>
    <message>
        <source>connection refused by </source>
        <translation>Verbindung abgelehnt von </translation>
    </message>
    <message>
        <source> (is the cutter on, and is that its port?)</source>
        <translation> (ist der Schneideplotter eingeschaltet, und ist das sein Port?)</translation>
    </message>
    <message>
        <source> cannot be reached (</source>
        <translation> ist nicht erreichbar (</translation>
    </message>
    <message>
        <source>the connection to </source>
        <translation>die Verbindung zu </translation>
    </message>
    <message>
        <source> was broken off by the cutter</source>
        <translation> wurde vom Schneideplotter abgebrochen</translation>
    </message>
    <message>
        <source>no answer from </source>
        <translation>keine Antwort von </translation>
    </message>
    <message>
        <source> within the time-out</source>
        <translation> innerhalb der Wartezeit</translation>
    </message>
    <message>
        <source> took nothing more within the time-out</source>
        <translation> hat innerhalb der Wartezeit nichts mehr angenommen</translation>
    </message>
    <message>
        <source> failed (</source>
        <translation> ist fehlgeschlagen (</translation>
    </message>
    <message>
        <source>; the cutter acknowledged </source>
        <translation>; der Schneideplotter hat </translation>
    </message>
    <message>
        <source> of the job</source>
        <translation> des Auftrags bestätigt</translation>
    </message>
</context>
<context>
    <name>NoCutterJobAlert</name>
    <message>
        <source>%s is %s, not a cutter job.</source>
        <translation>%s ist %s, kein Schneideauftrag.</translation>
    </message>
    <message>
        <source>It is %s, not a cutter job: nothing was sent.</source>
        <translation>Es ist %s, kein Schneideauftrag: Es wurde nichts gesendet.</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>a line setting without a value: &quot;</source>
        <translation>eine Leitungseinstellung ohne Wert: &quot;</translation>
    </message>
    <message>
        <source>the line setting &quot;</source>
        <translation>die Leitungseinstellung &quot;</translation>
    </message>
    <message>
        <source>&quot; is given twice</source>
        <translation>&quot; ist doppelt angegeben</translation>
    </message>
    <message>
        <source>the device URI is too long</source>
        <translation>die Geräte-URI ist zu lang</translation>
    </message>
    <message>
        <source>not a plotfeed: device URI</source>
        <translation>keine plotfeed:-Geräte-URI</translation>
    </message>
    <message>
        <source>a device URI has no fragment (#)</source>
        <translation>eine Geräte-URI hat kein Fragment (#)</translation>
    </message>
    <message>
        <source>a device URI names no host: write plotfeed:/usb/... or plotfeed:/serial/...</source>
        <translation>eine Geräte-URI nennt keinen Host: Schreiben Sie plotfeed:/usb/... oder plotfeed:/serial/...</translation>
    </message>
    <message>
        <source>a device URI starts with plotfeed:/usb/ or plotfeed:/serial/</source>
        <translation>eine Geräte-URI beginnt mit plotfeed:/usb/ oder plotfeed:/serial/</translation>
    </message>
    <message>
        <source>a network URI names one cutter: plotfeed:/socket/HOST:PORT</source>
        <translation>eine Netzwerk-URI nennt einen Schneideplotter: plotfeed:/socket/HOST:PORT</translation>
    </message>
    <message>
        <source>a serial URI names one port: plotfeed:/serial/NAME</source>
        <translation>eine serielle URI nennt eine Schnittstelle: plotfeed:/serial/NAME</translation>
    </message>
    <message>
        <source>invalid serial port name in the device URI</source>
        <translation>ungültiger Name der seriellen Schnittstelle in der Geräte-URI</translation>
    </message>
    <message>
        <source>line settings apply to serial ports only, not to a USB cutter</source>
        <translation>Leitungseinstellungen gelten nur für serielle Schnittstellen, nicht für einen USB-Schneideplotter</translation>
    </message>
    <message>
        <source>a USB URI is plotfeed:/usb/VVVV:PPPP/serial/NUMBER or plotfeed:/usb/VVVV:PPPP/port/BUS-PORT</source>
        <translation>eine USB-URI ist plotfeed:/usb/VVVV:PPPP/serial/NUMMER oder plotfeed:/usb/VVVV:PPPP/port/BUS-PORT</translation>
    </message>
    <message>
        <source>invalid vendor:product in the device URI (four hex digits each)</source>
        <translation>ungültiges Hersteller:Produkt in der Geräte-URI (je vier Hexadezimalziffern)</translation>
    </message>
    <message>
        <source>invalid serial number in the device URI</source>
        <translation>ungültige Seriennummer in der Geräte-URI</translation>
    </message>
    <message>
        <source>invalid USB port in the device URI (for example 1-1.2)</source>
        <translation>ungültiger USB-Anschluss in der Geräte-URI (zum Beispiel 1-1.2)</translation>
    </message>
    <message>
        <source>a USB URI names the cutter by serial/ or port/</source>
        <translation>eine USB-URI nennt den Schneideplotter mit serial/ oder port/</translation>
    </message>
    <message>
        <source>unknown line setting &quot;</source>
        <translation>unbekannte Leitungseinstellung &quot;</translation>
    </message>
    <message>
        <source>invalid </source>
        <translation>ungültig: </translation>
    </message>
    <message>
        <source>&quot; (one of:</source>
        <translation>&quot; (eines von:</translation>
    </message>
    <message>
        <source>invalid speed &quot;</source>
        <translation>ungültige Geschwindigkeit &quot;</translation>
    </message>
    <message>
        <source>&quot; (millimetres a second, above 0 and at most 10000)</source>
        <translation>&quot; (Millimeter pro Sekunde, über 0 und höchstens 10000)</translation>
    </message>
    <message>
        <source>invalid GP-GL step &quot;</source>
        <translation>ungültige GP-GL-Schrittweite &quot;</translation>
    </message>
    <message>
        <source>&quot; (graphtec, silhouette, or millimetres above 0 and at most 10)</source>
        <translation>&quot; (graphtec, silhouette oder Millimeter über 0 und höchstens 10)</translation>
    </message>
    <message>
        <source>--info takes a file and sends nothing: no device, line, watch or --force option goes with it</source>
        <translation>--info nimmt eine Datei und sendet nichts: keine Geräte-, Leitungs-, Überwachungs- oder --force-Option dazu</translation>
    </message>
    <message>
        <source>--info needs a file (or -)</source>
        <translation>--info braucht eine Datei (oder -)</translation>
    </message>
    <message>
        <source>--info takes one file</source>
        <translation>--info nimmt eine Datei</translation>
    </message>
    <message>
        <source>option &apos;</source>
        <translation>Option &apos;</translation>
    </message>
    <message>
        <source>&apos; needs a value</source>
        <translation>&apos; braucht einen Wert</translation>
    </message>
    <message>
        <source>unknown option &apos;</source>
        <translation>unbekannte Option &apos;</translation>
    </message>
    <message>
        <source>option &apos;--</source>
        <translation>Option &apos;--</translation>
    </message>
    <message>
        <source>--speed and --gpgl-step go with --info</source>
        <translation>--speed und --gpgl-step gehören zu --info</translation>
    </message>
    <message>
        <source>--list and --history go one at a time</source>
        <translation>--list und --history gehen nur einzeln</translation>
    </message>
    <message>
        <source> takes no device, file or line option</source>
        <translation> nimmt kein Gerät, keine Datei und keine Leitungsoption</translation>
    </message>
    <message>
        <source>a device and a file (or -) are needed</source>
        <translation>ein Gerät und eine Datei (oder -) werden gebraucht</translation>
    </message>
    <message>
        <source>too many arguments</source>
        <translation>zu viele Argumente</translation>
    </message>
    <message>
        <source>the device name is empty</source>
        <translation>der Gerätename ist leer</translation>
    </message>
    <message>
        <source>invalid after-failure &quot;</source>
        <translation>ungültiges after-failure &quot;</translation>
    </message>
    <message>
        <source>&quot; (stop or continue)</source>
        <translation>&quot; (stop oder continue)</translation>
    </message>
    <message>
        <source>invalid settle time &quot;</source>
        <translation>ungültige Ruhezeit &quot;</translation>
    </message>
    <message>
        <source>&quot; (seconds, 0 to 3600)</source>
        <translation>&quot; (Sekunden, 0 bis 3600)</translation>
    </message>
    <message>
        <source>&apos; needs a file</source>
        <translation>&apos; braucht eine Datei</translation>
    </message>
    <message>
        <source>--list cannot be given with a watch</source>
        <translation>--list geht nicht zusammen mit einer Überwachung</translation>
    </message>
    <message>
        <source>--watch-config takes no folder, device or line option: the file names them</source>
        <translation>--watch-config nimmt keinen Ordner, kein Gerät und keine Leitungsoption: Die Datei nennt sie</translation>
    </message>
    <message>
        <source> applies to --watch only</source>
        <translation> gilt nur für --watch</translation>
    </message>
    <message>
        <source>--watch needs a folder and a device</source>
        <translation>--watch braucht einen Ordner und ein Gerät</translation>
    </message>
    <message>
        <source>the folder name is empty</source>
        <translation>der Ordnername ist leer</translation>
    </message>
    <message>
        <source>not KEY=VALUE</source>
        <translation>nicht SCHLÜSSEL=WERT</translation>
    </message>
    <message>
        <source>~/ stands for the home folder, and HOME is not set</source>
        <translation>~/ steht für den persönlichen Ordner, und HOME ist nicht gesetzt</translation>
    </message>
    <message>
        <source>QUIET is yes or no</source>
        <translation>QUIET ist yes oder no</translation>
    </message>
    <message>
        <source>unknown key &quot;</source>
        <translation>unbekannter Schlüssel &quot;</translation>
    </message>
    <message>
        <source> is not given</source>
        <translation> ist nicht angegeben</translation>
    </message>
    <message>
        <source>a network URI takes one setting: ?timeout=SECONDS</source>
        <translation>eine Netzwerk-URI nimmt eine Einstellung: ?timeout=SEKUNDEN</translation>
    </message>
    <message>
        <source>invalid timeout in the device URI (whole seconds, 1 to %s)</source>
        <translation>ungültiges Zeitlimit in der Geräte-URI (ganze Sekunden, 1 bis %s)</translation>
    </message>
    <message>
        <source>an IPv6 address in a device URI ends with ]</source>
        <translation>eine IPv6-Adresse in einer Geräte-URI endet mit ]</translation>
    </message>
    <message>
        <source>after an IPv6 address in brackets comes :PORT or nothing</source>
        <translation>nach einer IPv6-Adresse in eckigen Klammern folgt :PORT oder nichts</translation>
    </message>
    <message>
        <source>invalid IPv6 address in the device URI</source>
        <translation>ungültige IPv6-Adresse in der Geräte-URI</translation>
    </message>
    <message>
        <source>an IPv6 address in a device URI is written in brackets: socket://[::1]:9100</source>
        <translation>eine IPv6-Adresse steht in einer Geräte-URI in eckigen Klammern: socket://[::1]:9100</translation>
    </message>
    <message>
        <source>a network URI names a cutter: socket://HOST[:PORT]</source>
        <translation>eine Netzwerk-URI nennt einen Schneideplotter: socket://HOST[:PORT]</translation>
    </message>
    <message>
        <source>invalid host name in the device URI</source>
        <translation>ungültiger Hostname in der Geräte-URI</translation>
    </message>
    <message>
        <source>invalid port in the device URI (1 to 65535)</source>
        <translation>ungültiger Port in der Geräte-URI (1 bis 65535)</translation>
    </message>
    <message>
        <source>a socket URI is socket://HOST[:PORT]</source>
        <translation>eine socket-URI lautet socket://HOST[:PORT]</translation>
    </message>
    <message>
        <source>a socket URI has no path or user: socket://HOST[:PORT]</source>
        <translation>eine socket-URI hat keinen Pfad und keinen Benutzer: socket://HOST[:PORT]</translation>
    </message>
</context>
<context>
    <name>PrinterCommand</name>
    <message>
        <source>a printer name cannot be empty</source>
        <translation>ein Druckername kann nicht leer sein</translation>
    </message>
    <message>
        <source>a printer name has at most 127 characters</source>
        <translation>ein Druckername hat höchstens 127 Zeichen</translation>
    </message>
    <message>
        <source>a printer name cannot hold control characters or any of / \ # ? &quot; &apos;</source>
        <translation>ein Druckername kann keine Steuerzeichen und keines von / \ # ? &quot; &apos; enthalten</translation>
    </message>
    <message>
        <source>a network cutter&apos;s URI starts with socket://</source>
        <translation>die URI eines Netzwerk-Schneideplotters beginnt mit socket://</translation>
    </message>
    <message>
        <source>an IPv6 address is closed with ]</source>
        <translation>eine IPv6-Adresse wird mit ] geschlossen</translation>
    </message>
    <message>
        <source>bad IPv6 address &apos;</source>
        <translation>ungültige IPv6-Adresse &apos;</translation>
    </message>
    <message>
        <source>bad text after the address</source>
        <translation>ungültiger Text nach der Adresse</translation>
    </message>
    <message>
        <source>a network cutter&apos;s URI names a host</source>
        <translation>die URI eines Netzwerk-Schneideplotters nennt einen Rechner</translation>
    </message>
    <message>
        <source>bad host name &apos;</source>
        <translation>ungültiger Rechnername &apos;</translation>
    </message>
    <message>
        <source>bad port &apos;</source>
        <translation>ungültiger Port &apos;</translation>
    </message>
    <message>
        <source>line options are for serial ports, not network cutters</source>
        <translation>Leitungsoptionen gelten für serielle Schnittstellen, nicht für Netzwerk-Schneideplotter</translation>
    </message>
    <message>
        <source>USB cutters are found by themselves; add serial ports and network cutters</source>
        <translation>USB-Schneideplotter werden von selbst gefunden; fügen Sie serielle Schnittstellen und Netzwerk-Schneideplotter hinzu</translation>
    </message>
    <message>
        <source>give the line settings in the URI or as options, not both</source>
        <translation>geben Sie die Leitungseinstellungen in der URI oder als Optionen an, nicht beides</translation>
    </message>
    <message>
        <source>no serial port &apos;</source>
        <translation>keine serielle Schnittstelle &apos;</translation>
    </message>
    <message>
        <source>&apos; is attached</source>
        <translation>&apos; ist angeschlossen</translation>
    </message>
    <message>
        <source>a printer named &apos;</source>
        <translation>ein Drucker namens &apos;</translation>
    </message>
    <message>
        <source>&apos; was added already</source>
        <translation>&apos; wurde schon hinzugefügt</translation>
    </message>
    <message>
        <source>that device was added already, as &apos;</source>
        <translation>dieses Gerät wurde schon hinzugefügt, als &apos;</translation>
    </message>
    <message>
        <source>cannot write </source>
        <translation>Schreibfehler in </translation>
    </message>
    <message>
        <source>option &apos;--</source>
        <translation>Option &apos;--</translation>
    </message>
    <message>
        <source>&apos; needs a value</source>
        <translation>&apos; braucht einen Wert</translation>
    </message>
    <message>
        <source>--port takes a number from 1 to 65535, not &apos;</source>
        <translation>--port nimmt eine Zahl von 1 bis 65535, nicht &apos;</translation>
    </message>
    <message>
        <source>--state needs a folder</source>
        <translation>--state braucht einen Ordner</translation>
    </message>
    <message>
        <source>--listen needs an address</source>
        <translation>--listen braucht eine Adresse</translation>
    </message>
    <message>
        <source>--rescan takes a number of seconds from 1 to 3600, not &apos;</source>
        <translation>--rescan nimmt eine Zahl von Sekunden von 1 bis 3600, nicht &apos;</translation>
    </message>
    <message>
        <source>--log-level takes debug, info, warn or error, not &apos;</source>
        <translation>--log-level nimmt debug, info, warn oder error, nicht &apos;</translation>
    </message>
    <message>
        <source>unknown option &apos;</source>
        <translation>unbekannte Option &apos;</translation>
    </message>
    <message>
        <source>unknown command &apos;</source>
        <translation>unbekannter Befehl &apos;</translation>
    </message>
    <message>
        <source>add takes a NAME and a DEVICE</source>
        <translation>add nimmt einen NAMEN und ein GERÄT</translation>
    </message>
    <message>
        <source>Usage: </source>
        <translation>Aufruf: </translation>
    </message>
    <message>
        <source> [--port PORT] [--state DIR] [--listen ADDRESS] [--admin-group GROUP]
</source>
        <translation> [--port PORT] [--state ORDNER] [--listen ADRESSE] [--admin-group GRUPPE]
</translation>
    </message>
    <message>
        <source> add NAME DEVICE [--baud N] [--parity P] [--data-bits N] [--stop-bits N] [--handshake H] [--state DIR]
</source>
        <translation> add NAME GERÄT [--baud N] [--parity P] [--data-bits N] [--stop-bits N] [--handshake H] [--state ORDNER]
</translation>
    </message>
    <message>
        <source>Serves every attached cutter as an IPP Everywhere printer (on localhost unless --listen says more).
</source>
        <translation>Bietet jeden angeschlossenen Schneideplotter als IPP-Everywhere-Drucker an (auf localhost, sofern --listen nicht mehr sagt).
</translation>
    </message>
    <message>
        <source>add: a serial port (ttyUSB0, /dev/serial/by-id/...) with its line settings, or a network cutter (socket://HOST[:PORT]).
</source>
        <translation>add: eine serielle Schnittstelle (ttyUSB0, /dev/serial/by-id/...) mit ihren Leitungseinstellungen oder einen Netzwerk-Schneideplotter (socket://RECHNER[:PORT]).
</translation>
    </message>
    <message>
        <source> is not a folder</source>
        <translation> ist kein Ordner</translation>
    </message>
    <message>
        <source>the state folder </source>
        <translation>der Zustandsordner </translation>
    </message>
    <message>
        <source> belongs to another user</source>
        <translation> gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>plotfeed-printer: cannot start the printer system
</source>
        <translation>plotfeed-printer: kann das Druckersystem nicht starten
</translation>
    </message>
    <message>
        <source>plotfeed-printer: cannot listen on port %d
</source>
        <translation>plotfeed-printer: kann nicht auf Port %d lauschen
</translation>
    </message>
    <message>
        <source>cannot make the state folder %s: %s</source>
        <translation>kann den Zustandsordner %s nicht anlegen: %s</translation>
    </message>
    <message>
        <source>cannot read the state folder %s: %s</source>
        <translation>kann den Zustandsordner %s nicht lesen: %s</translation>
    </message>
    <message>
        <source>cannot make the state folder %s private: %s</source>
        <translation>kann den Zustandsordner %s nicht privat machen: %s</translation>
    </message>
    <message>
        <source>cannot make the spool folder %s: %s</source>
        <translation>kann den Spool-Ordner %s nicht anlegen: %s</translation>
    </message>
    <message>
        <source>no serial port was added as &apos;</source>
        <translation>keine serielle Schnittstelle wurde hinzugefügt als &apos;</translation>
    </message>
    <message>
        <source>only a serial port has line settings</source>
        <translation>nur eine serielle Schnittstelle hat Leitungseinstellungen</translation>
    </message>
    <message>
        <source>change takes a NAME</source>
        <translation>change nimmt einen NAMEN</translation>
    </message>
    <message>
        <source>change takes the line options to change</source>
        <translation>change nimmt die zu ändernden Leitungsoptionen</translation>
    </message>
    <message>
        <source>line options go with add NAME DEVICE or change NAME</source>
        <translation>Leitungsoptionen gehören zu add NAME GERÄT oder change NAME</translation>
    </message>
    <message>
        <source> change NAME [--baud N] [--parity P] [--data-bits N] [--stop-bits N] [--handshake H] [--state DIR]
</source>
        <translation> change NAME [--baud N] [--parity P] [--data-bits N] [--stop-bits N] [--handshake H] [--state ORDNER]
</translation>
    </message>
    <message>
        <source>change: the line settings of a serial port added before; its next job uses them.
</source>
        <translation>change: die Leitungseinstellungen einer zuvor hinzugefügten seriellen Schnittstelle; ihr nächster Auftrag verwendet sie.
</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>“%s” to %s</source>
        <translation>„%s“ an %s</translation>
    </message>
    <message>
        <source>To %s</source>
        <translation>An %s</translation>
    </message>
    <message>
        <source>%s of %s</source>
        <translation>%s von %s</translation>
    </message>
    <message>
        <source>The cutter asked to wait: it takes more when it has cut what it holds</source>
        <translation>Der Schneideplotter bittet zu warten: Er nimmt mehr an, wenn er geschnitten hat, was er hält</translation>
    </message>
    <message>
        <source>Stopping…</source>
        <translation>Wird angehalten …</translation>
    </message>
    <message>
        <source>%ld bytes</source>
        <translation>%ld Bytes</translation>
    </message>
    <message>
        <source>%.0f bytes/s</source>
        <translation>%.0f Bytes/s</translation>
    </message>
    <message>
        <source>less than a second</source>
        <translation>weniger als eine Sekunde</translation>
    </message>
    <message>
        <source>%.40s · less than a second left</source>
        <translation>%.40s · noch weniger als eine Sekunde</translation>
    </message>
    <message>
        <source>%.40s · about %.40s left</source>
        <translation>%.40s · noch etwa %.40s</translation>
    </message>
    <message>
        <source>Plotfeed quits when this job has been sent</source>
        <translation>Plotfeed wird beendet, wenn dieser Auftrag gesendet ist</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Pausiert</translation>
    </message>
    <message>
        <source>%.2fKB</source>
        <translation>%.2fKB</translation>
    </message>
    <message>
        <source>%.2fMB</source>
        <translation>%.2fMB</translation>
    </message>
    <message>
        <source>%.1f KB</source>
        <translation>%.1f KB</translation>
    </message>
    <message>
        <source>%.1f MB</source>
        <translation>%.1f MB</translation>
    </message>
    <message>
        <source>%.1f MB/s</source>
        <translation>%.1f MB/s</translation>
    </message>
    <message>
        <source>%.1f KB/s</source>
        <translation>%.1f KB/s</translation>
    </message>
    <message>
        <source>%ld s</source>
        <translation>%ld s</translation>
    </message>
    <message>
        <source>%ld min %ld s</source>
        <translation>%ld min %ld s</translation>
    </message>
    <message>
        <source>%ld h %ld min</source>
        <translation>%ld h %ld min</translation>
    </message>
</context>
<context>
    <name>ReaderReason</name>
    <message>
        <source>an escape or terminator setting cut short at the end of the job</source>
        <translation>eine Escape-Sequenz oder Endzeichen-Einstellung, die am Ende des Auftrags abbricht</translation>
    </message>
    <message>
        <source>no GP-GL command in it</source>
        <translation>kein GP-GL-Befehl darin</translation>
    </message>
    <message>
        <source>a number that is too long</source>
        <translation>eine zu lange Zahl</translation>
    </message>
    <message>
        <source>a parameter with %s</source>
        <translation>ein Parameter mit %s</translation>
    </message>
    <message>
        <source>a text longer than %s bytes</source>
        <translation>ein Text, länger als %s Bytes</translation>
    </message>
    <message>
        <source>a terminator setting that never ends</source>
        <translation>eine Endzeichen-Einstellung ohne Ende</translation>
    </message>
    <message>
        <source>a byte %s where a command should start</source>
        <translation>ein Byte %s, wo ein Befehl beginnen sollte</translation>
    </message>
    <message>
        <source>an offset (^) with %s parameters</source>
        <translation>%s Parameter für einen Versatz (^)</translation>
    </message>
    <message>
        <source>a factor (&amp;) with %s parameters</source>
        <translation>%s Parameter für einen Faktor (&amp;)</translation>
    </message>
    <message>
        <source>a factor (&amp;) of zero</source>
        <translation>ein Faktor (&amp;) von null</translation>
    </message>
    <message>
        <source>a rotation (/) with %s parameters</source>
        <translation>%s Parameter für eine Drehung (/)</translation>
    </message>
    <message>
        <source>a command cut short at the end of the job</source>
        <translation>ein Befehl, der am Ende des Auftrags abbricht</translation>
    </message>
    <message>
        <source>a label (LB) that never ends</source>
        <translation>eine Beschriftung (LB) ohne Ende</translation>
    </message>
    <message>
        <source>a quoted text that never ends</source>
        <translation>ein Text in Anführungszeichen ohne Ende</translation>
    </message>
    <message>
        <source>an escape sequence cut short at the end of the job</source>
        <translation>eine Escape-Sequenz, die am Ende des Auftrags abbricht</translation>
    </message>
    <message>
        <source>no HP-GL command in it</source>
        <translation>kein HP-GL-Befehl darin</translation>
    </message>
    <message>
        <source>a command of one letter followed by %s</source>
        <translation>ein Befehl aus einem Buchstaben, gefolgt von %s</translation>
    </message>
    <message>
        <source>a quoted text longer than %s bytes</source>
        <translation>ein Text in Anführungszeichen, länger als %s Bytes</translation>
    </message>
    <message>
        <source>a label longer than %s bytes</source>
        <translation>eine Beschriftung, länger als %s Bytes</translation>
    </message>
    <message>
        <source>an escape sequence ESC %s</source>
        <translation>eine Escape-Sequenz ESC %s</translation>
    </message>
    <message>
        <source>a device command longer than %s bytes</source>
        <translation>ein Gerätebefehl, länger als %s Bytes</translation>
    </message>
    <message>
        <source>an escape sequence longer than %s bytes</source>
        <translation>eine Escape-Sequenz, länger als %s Bytes</translation>
    </message>
    <message>
        <source>an escape sequence with %s</source>
        <translation>eine Escape-Sequenz mit %s</translation>
    </message>
    <message>
        <source>a PJL line longer than %s bytes</source>
        <translation>eine PJL-Zeile, länger als %s Bytes</translation>
    </message>
    <message>
        <source>polyline encoding (PE), which this reader does not follow</source>
        <translation>kodierte Polylinien (PE), die hier nicht gelesen werden</translation>
    </message>
    <message>
        <source>IP with %s parameters</source>
        <translation>%s Parameter für IP</translation>
    </message>
    <message>
        <source>SC of an unknown kind</source>
        <translation>SC einer unbekannten Art</translation>
    </message>
    <message>
        <source>SC with an empty range</source>
        <translation>SC mit einem leeren Bereich</translation>
    </message>
    <message>
        <source>SC with %s parameters</source>
        <translation>%s Parameter für SC</translation>
    </message>
    <message>
        <source>an arc with %s parameters</source>
        <translation>%s Parameter für einen Kreisbogen</translation>
    </message>
    <message>
        <source>a circle with %s parameters</source>
        <translation>%s Parameter für einen Kreis</translation>
    </message>
    <message>
        <source>a rectangle with %s parameters</source>
        <translation>%s Parameter für ein Rechteck</translation>
    </message>
    <message>
        <source>a position beyond any cutter&apos;s reach</source>
        <translation>eine Position außerhalb der Reichweite jedes Schneideplotters</translation>
    </message>
    <message>
        <source>a number that is malformed or too large</source>
        <translation>eine fehlerhafte oder zu große Zahl</translation>
    </message>
    <message>
        <source>a command with too many parameters</source>
        <translation>ein Befehl mit zu vielen Parametern</translation>
    </message>
    <message>
        <source>it starts with no HP-GL or GP-GL command</source>
        <translation>der Auftrag beginnt mit keinem HP-GL- oder GP-GL-Befehl</translation>
    </message>
    <message>
        <source>no HP-GL or GP-GL command in its first %s bytes</source>
        <translation>kein HP-GL- oder GP-GL-Befehl in den ersten %s Bytes</translation>
    </message>
    <message>
        <source>it is empty</source>
        <translation>der Auftrag ist leer</translation>
    </message>
    <message>
        <source>&apos;%s&apos;</source>
        <extracomment>A printable byte of the job, shown as its character in quotes.</extracomment>
        <translation>„%s“</translation>
    </message>
    <message>
        <source>%s (at byte %s)</source>
        <translation>%s (bei Byte %s)</translation>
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
    <message>
        <source>Send Anyway</source>
        <translation>Trotzdem senden</translation>
    </message>
</context>
<context>
    <name>Screen</name>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>SendAgain</name>
    <message>
        <source>Send “%s” Again</source>
        <translation>„%s“ erneut senden</translation>
    </message>
    <message>
        <source>the file</source>
        <translation>die Datei</translation>
    </message>
</context>
<context>
    <name>SendFailure</name>
    <message>
        <source>the connection is not open</source>
        <translation>die Verbindung ist nicht geöffnet</translation>
    </message>
    <message>
        <source>input/output error while reading the file</source>
        <translation>Ein-/Ausgabefehler beim Lesen der Datei</translation>
    </message>
    <message>
        <source>the file&apos;s path is too long</source>
        <translation>der Pfad der Datei ist zu lang</translation>
    </message>
    <message>
        <source>the file became shorter while it was read</source>
        <translation>die Datei wurde beim Lesen kürzer</translation>
    </message>
    <message>
        <source>the start of the file could not be found</source>
        <translation>der Anfang der Datei wurde nicht gefunden</translation>
    </message>
    <message>
        <source>too many files are open</source>
        <translation>zu viele Dateien sind geöffnet</translation>
    </message>
    <message>
        <source>the file no longer exists</source>
        <translation>die Datei existiert nicht mehr</translation>
    </message>
    <message>
        <source>Plotfeed passed an invalid value (a fault in Plotfeed)</source>
        <translation>Plotfeed hat einen ungültigen Wert übergeben (ein Fehler in Plotfeed)</translation>
    </message>
    <message>
        <source>the file is not open (a fault in Plotfeed)</source>
        <translation>die Datei ist nicht geöffnet (ein Fehler in Plotfeed)</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>there is not enough memory to hold the whole file</source>
        <translation>es ist nicht genug Speicher für die ganze Datei frei</translation>
    </message>
    <message>
        <source>the file&apos;s memory block is missing (a fault in Plotfeed)</source>
        <translation>der Speicherblock der Datei fehlt (ein Fehler in Plotfeed)</translation>
    </message>
    <message>
        <source>this is a folder or a device, not a file</source>
        <translation>das ist ein Ordner oder ein Gerät, keine Datei</translation>
    </message>
    <message>
        <source>the file is 2 GB or larger, more than Plotfeed can send</source>
        <translation>die Datei ist 2 GB groß oder größer, mehr als Plotfeed senden kann</translation>
    </message>
    <message>
        <source>the open-file dialog gave no file</source>
        <translation>der Öffnen-Dialog hat keine Datei geliefert</translation>
    </message>
    <message>
        <source>the last bytes did not leave the port within 30 seconds</source>
        <translation>die letzten Bytes haben die Schnittstelle nicht binnen 30 Sekunden verlassen</translation>
    </message>
    <message>
        <source>the progress dialog could not be made (a fault in Plotfeed)</source>
        <translation>der Fortschrittsdialog konnte nicht erstellt werden (ein Fehler in Plotfeed)</translation>
    </message>
    <message>
        <source>there is not enough memory to send the file</source>
        <translation>es ist nicht genug Speicher frei, um die Datei zu senden</translation>
    </message>
    <message>
        <source>is in use by another program</source>
        <translation>wird von einem anderen Programm benutzt</translation>
    </message>
    <message>
        <source>is not attached</source>
        <translation>ist nicht angeschlossen</translation>
    </message>
    <message>
        <source> See PERMISSIONS in “man plotfeed” or /usr/share/doc/plotfeed/README.md.</source>
        <translation> Siehe PERMISSIONS in „man plotfeed“ oder /usr/share/doc/plotfeed/README.md.</translation>
    </message>
    <message>
        <source>error %d</source>
        <translation>Fehler %d</translation>
    </message>
    <message>
        <source>The device %s</source>
        <translation>Das Gerät %s</translation>
    </message>
</context>
<context>
    <name>Sender</name>
    <message>
        <source>%llu bytes</source>
        <translation>%llu Bytes</translation>
    </message>
    <message>
        <source>: cannot be read: </source>
        <translation>: kann nicht gelesen werden: </translation>
    </message>
    <message>
        <source> changed while it was being sent: the cutter has </source>
        <translation> hat sich beim Senden geändert: Der Schneideplotter hat </translation>
    </message>
    <message>
        <source> of it.</source>
        <translation> davon.</translation>
    </message>
    <message>
        <source>at most </source>
        <translation>höchstens </translation>
    </message>
    <message>
        <source>: stopped by </source>
        <translation>: angehalten durch </translation>
    </message>
    <message>
        <source> of the job had been sent</source>
        <translation> des Auftrags waren gesendet</translation>
    </message>
    <message>
        <source>The file</source>
        <translation>Die Datei</translation>
    </message>
    <message>
        <source>Standard input</source>
        <translation>Die Standardeingabe</translation>
    </message>
    <message>
        <source>File </source>
        <translation>Datei </translation>
    </message>
    <message>
        <source> is empty: nothing was sent.</source>
        <translation> ist leer: Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>: the job history was not written: </source>
        <translation>: der Auftragsverlauf wurde nicht geschrieben: </translation>
    </message>
    <message>
        <source>standard input is closed: there is no job to read</source>
        <translation>die Standardeingabe ist geschlossen: Es gibt keinen Auftrag zu lesen</translation>
    </message>
    <message>
        <source>no serial port or cutter </source>
        <translation>keine serielle Schnittstelle und kein Schneideplotter </translation>
    </message>
    <message>
        <source> is attached (see </source>
        <translation> ist angeschlossen (siehe </translation>
    </message>
    <message>
        <source>: line settings apply to serial ports only, and </source>
        <translation>: Leitungseinstellungen gelten nur für serielle Schnittstellen, und </translation>
    </message>
    <message>
        <source> is a USB cutter</source>
        <translation> ist ein USB-Schneideplotter</translation>
    </message>
    <message>
        <source> is a network cutter</source>
        <translation> ist ein Netzwerk-Schneideplotter</translation>
    </message>
    <message>
        <source>: this is a folder, not a file.</source>
        <translation>: das ist ein Ordner, keine Datei.</translation>
    </message>
    <message>
        <source> Nothing was sent; --force sends it all the same.</source>
        <translation> Es wurde nichts gesendet; --force sendet sie trotzdem.</translation>
    </message>
    <message>
        <source>: write error</source>
        <translation>: Schreibfehler</translation>
    </message>
    <message>
        <source> of </source>
        <translation> von </translation>
    </message>
    <message>
        <source> sent</source>
        <translation> gesendet</translation>
    </message>
    <message>
        <source> left</source>
        <translation> übrig</translation>
    </message>
    <message>
        <source>“%s”</source>
        <translation>„%s“</translation>
    </message>
</context>
<context>
    <name>SharedSerialNumber</name>
    <message>
        <source>the serial number “%s” is given by %s attached cutters of model %s, so it names none of them; name one by its USB port</source>
        <translation>die Seriennummer „%s“ geben %s angeschlossene Schneideplotter des Modells %s an, sie benennt also keinen von ihnen; benennen Sie einen über seinen USB-Anschluss</translation>
    </message>
    <message>
        <source> or </source>
        <translation> oder </translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>Serial port: %s%s · %s
</source>
        <translation>Serielle Schnittstelle: %s%s · %s
</translation>
    </message>
    <message>
        <source> (not attached)</source>
        <translation> (nicht angeschlossen)</translation>
    </message>
    <message>
        <source>No serial port found: connect the cutter&apos;s serial cable or USB serial adapter</source>
        <translation>Keine serielle Schnittstelle gefunden: Schließen Sie das serielle Kabel oder den USB-Seriell-Adapter des Schneideplotters an</translation>
    </message>
    <message>
        <source>USB cutter: %s%s</source>
        <translation>USB-Schneideplotter: %s%s</translation>
    </message>
    <message>
        <source>No USB cutter found: switch it on and plug it in</source>
        <translation>Kein USB-Schneideplotter gefunden: Schalten Sie ihn ein und schließen Sie ihn an</translation>
    </message>
</context>
<context>
    <name>USBDevices</name>
    <message>
        <source>Unknown Device</source>
        <translation>Unbekanntes Gerät</translation>
    </message>
    <message>
        <source> (serial number %s)</source>
        <translation> (Seriennummer %s)</translation>
    </message>
    <message>
        <source> (USB port %s)</source>
        <translation> (USB-Anschluss %s)</translation>
    </message>
</context>
<context>
    <name>USBJob</name>
    <message>
        <source>%s is in use by another program: trying again, %d of %d</source>
        <translation>%s wird von einem anderen Programm benutzt: neuer Versuch, %d von %d</translation>
    </message>
    <message>
        <source>%s is in use by another program: tried %d times</source>
        <translation>%s wird von einem anderen Programm benutzt: %d-mal versucht</translation>
    </message>
</context>
<context>
    <name>Watcher</name>
    <message>
        <source>File </source>
        <translation>Datei </translation>
    </message>
    <message>
        <source>is a symbolic link, which is not followed</source>
        <translation>ist ein symbolischer Link, dem nicht gefolgt wird</translation>
    </message>
    <message>
        <source>is a FIFO (a named pipe), not a file: it was not read</source>
        <translation>ist ein FIFO (eine benannte Pipe), keine Datei: Sie wurde nicht gelesen</translation>
    </message>
    <message>
        <source>is a device, not a file: it was not read</source>
        <translation>ist ein Gerät, keine Datei: Es wurde nicht gelesen</translation>
    </message>
    <message>
        <source>is a socket, not a file: it was not read</source>
        <translation>ist ein Socket, keine Datei: Er wurde nicht gelesen</translation>
    </message>
    <message>
        <source>is not a regular file: it was not read</source>
        <translation>ist keine reguläre Datei: Sie wurde nicht gelesen</translation>
    </message>
    <message>
        <source>: line settings apply to serial ports only, and </source>
        <translation>: Leitungseinstellungen gelten nur für serielle Schnittstellen, und </translation>
    </message>
    <message>
        <source> is a network cutter</source>
        <translation> ist ein Netzwerk-Schneideplotter</translation>
    </message>
    <message>
        <source> is a USB cutter</source>
        <translation> ist ein USB-Schneideplotter</translation>
    </message>
    <message>
        <source>waiting </source>
        <translation>wartet auf </translation>
    </message>
    <message>
        <source>cannot move </source>
        <translation>kann nicht verschieben: </translation>
    </message>
    <message>
        <source> into </source>
        <translation> nach </translation>
    </message>
    <message>
        <source>; it stays in the folder and is not sent again</source>
        <translation>; sie bleibt im Ordner und wird nicht noch einmal gesendet</translation>
    </message>
    <message>
        <source>: the watcher stopped while it was being sent; the cutter may hold part of it, so it was not sent again.</source>
        <translation>: Die Überwachung endete, während sie gesendet wurde; der Schneideplotter hält womöglich einen Teil davon, daher wurde sie nicht noch einmal gesendet.</translation>
    </message>
    <message>
        <source> into failed/: </source>
        <translation> nach failed/: </translation>
    </message>
    <message>
        <source>; it stays in the folder</source>
        <translation>; sie bleibt im Ordner</translation>
    </message>
    <message>
        <source> is empty: nothing was sent.</source>
        <translation> ist leer: Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>not attached</source>
        <translation>nicht angeschlossen</translation>
    </message>
    <message>
        <source> is a USB cutter: line settings apply to serial ports only</source>
        <translation> ist ein USB-Schneideplotter: Leitungseinstellungen gelten nur für serielle Schnittstellen</translation>
    </message>
    <message>
        <source>ready </source>
        <translation>bereit: </translation>
    </message>
    <message>
        <source>; nothing was sent</source>
        <translation>; es wurde nichts gesendet</translation>
    </message>
    <message>
        <source> of </source>
        <translation> von </translation>
    </message>
    <message>
        <source> bytes</source>
        <translation> Bytes</translation>
    </message>
    <message>
        <source>: stopped by </source>
        <translation>: angehalten durch </translation>
    </message>
    <message>
        <source> after </source>
        <translation> nach </translation>
    </message>
    <message>
        <source> had been sent.</source>
        <translation> waren gesendet.</translation>
    </message>
    <message>
        <source>the job history was not written: </source>
        <translation>der Auftragsverlauf wurde nicht geschrieben: </translation>
    </message>
    <message>
        <source>watching </source>
        <translation>überwacht </translation>
    </message>
    <message>
        <source> for </source>
        <translation> für </translation>
    </message>
    <message>
        <source>stopped watching: </source>
        <translation>Überwachung beendet: </translation>
    </message>
    <message>
        <source>the folder </source>
        <translation>den Ordner </translation>
    </message>
    <message>
        <source>cannot make </source>
        <translation>kann nicht anlegen: </translation>
    </message>
    <message>
        <source> is not a folder</source>
        <translation> ist kein Ordner</translation>
    </message>
    <message>
        <source>cannot put files into </source>
        <translation>kann keine Dateien ablegen in </translation>
    </message>
    <message>
        <source>cannot open </source>
        <translation>kann nicht öffnen: </translation>
    </message>
    <message>
        <source>cannot read </source>
        <translation>kann nicht lesen: </translation>
    </message>
    <message>
        <source>cannot move jobs out of </source>
        <translation>kann keine Aufträge herausverschieben aus </translation>
    </message>
    <message>
        <source> is watched by another plotfeed-send already</source>
        <translation> wird schon von einem anderen plotfeed-send überwacht</translation>
    </message>
    <message>
        <source>cannot watch </source>
        <translation>kann nicht überwachen: </translation>
    </message>
    <message>
        <source> was removed or moved away while it was watched</source>
        <translation> wurde während der Überwachung entfernt oder verschoben</translation>
    </message>
    <message>
        <source>no folder for the journal: neither XDG_STATE_HOME nor HOME names one</source>
        <translation>kein Ordner für das Journal: Weder XDG_STATE_HOME noch HOME nennt einen</translation>
    </message>
    <message>
        <source> belongs to another user</source>
        <translation> gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source> can be written by other users</source>
        <translation> ist für andere Benutzer beschreibbar</translation>
    </message>
    <message>
        <source>cannot write the journal </source>
        <translation>kann das Journal nicht schreiben: </translation>
    </message>
    <message>
        <source>cannot clear the journal </source>
        <translation>kann das Journal nicht leeren: </translation>
    </message>
    <message>
        <source>cannot write </source>
        <translation>kann nicht schreiben: </translation>
    </message>
    <message>
        <source>cannot move it: </source>
        <translation>kann sie nicht verschieben: </translation>
    </message>
    <message>
        <source>no free name to move it to</source>
        <translation>kein freier Name zum Verschieben</translation>
    </message>
    <message>
        <source>journal: </source>
        <translation>Journal: </translation>
    </message>
    <message>
        <source> belongs to another user, and the folder lets only the owner move a file out of it (the sticky bit): it was not sent, and stays in the folder</source>
        <translation> gehört einem anderen Benutzer, und der Ordner lässt nur den Eigentümer eine Datei aus ihm verschieben (das Sticky-Bit): Sie wurde nicht gesendet und bleibt im Ordner</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>Usage: plotfeed [--help | --version]
Sends a prepared job file, unchanged, to a cutting plotter over a serial
port or USB. Plotfeed is a window program: start it in a graphical session,
choose the port or the cutter in its menus and the file from its Send menu.

  --help     show this help and exit
  --version  show the version and exit

More in &quot;man plotfeed&quot;.
</source>
        <translation>Aufruf: plotfeed [--help | --version]
Sendet eine vorbereitete Auftragsdatei unverändert über eine serielle
Schnittstelle oder USB an einen Schneideplotter. Plotfeed ist ein Fensterprogramm:
Starten Sie es in einer grafischen Sitzung, wählen Sie die Schnittstelle oder den
Schneideplotter in seinen Menüs und die Datei in seinem Menü „Senden“.

  --help     diese Hilfe zeigen und beenden
  --version  die Version zeigen und beenden

Mehr in &quot;man plotfeed&quot;.
</translation>
    </message>
    <message>
        <source>Plotfeed needs a graphical session (no X11 or Wayland display is set).</source>
        <translation>Plotfeed braucht eine grafische Sitzung (kein X11- oder Wayland-Display ist gesetzt).</translation>
    </message>
</context>
</TS>
