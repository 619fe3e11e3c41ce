<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Application</name>
    <message>
        <source>There was not enough memory to finish the command. The list is as it was: close other programs, or save the list, and try again.</source>
        <translation>Der Speicher reichte nicht, um den Befehl auszuführen. Die Liste ist unverändert: Schließen Sie andere Programme oder speichern Sie die Liste, und versuchen Sie es erneut.</translation>
    </message>
</context>
<context>
    <name>BuildWords</name>
    <message>
        <source>Scanning directory:</source>
        <translation>Durchsuche Ordner:</translation>
    </message>
    <message>
        <source>Sorting...</source>
        <translation>Sortiere...</translation>
    </message>
    <message>
        <source>Adding files from directory %1 of %2</source>
        <translation>Füge Dateien aus Ordner %1 von %2 hinzu</translation>
    </message>
    <message>
        <source>List contains %1 files</source>
        <translation>Liste enthält %1 Dateien</translation>
    </message>
    <message>
        <source>Processed %1 folders</source>
        <translation>%1 Ordner bearbeitet</translation>
    </message>
    <message>
        <source>Stopped during the folder scan: no files were added to the list.</source>
        <translation>Beim Durchsuchen der Ordner angehalten: Der Liste wurden keine Dateien hinzugefügt.</translation>
    </message>
    <message>
        <source>Stopped after %1 of %2 folders: the folders after them were not listed.</source>
        <translation>Nach %1 von %2 Ordnern angehalten: Die Ordner danach wurden nicht aufgelistet.</translation>
    </message>
    <message>
        <source>No folder is open: choose the folder to list.</source>
        <translation>Kein Ordner ist geöffnet: Wählen Sie den Ordner, dessen Dateien aufgelistet werden sollen.</translation>
    </message>
    <message>
        <source>The folder&apos;s name contains a line break or is not valid text, so its files cannot be listed.</source>
        <translation>Der Name des Ordners enthält einen Zeilenumbruch oder ist kein gültiger Text, daher können seine Dateien nicht aufgelistet werden.</translation>
    </message>
    <message>
        <source>Could not read the folder %1: %2.</source>
        <translation>Der Ordner %1 konnte nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>Could not read the folder %1: it is not a folder.</source>
        <translation>Der Ordner %1 konnte nicht gelesen werden: Er ist kein Ordner.</translation>
    </message>
    <message>
        <source>There was not enough memory to finish the list. Choose fewer folders or a narrower file pattern.</source>
        <translation>Der Speicher reichte nicht, um die Liste fertigzustellen. Wählen Sie weniger Ordner oder ein engeres Dateimuster.</translation>
    </message>
    <message>
        <source>The list could not be built: %1.</source>
        <translation>Die Liste konnte nicht erstellt werden: %1.</translation>
    </message>
    <message>
        <source>Could not read %1: %2.</source>
        <translation>%1 konnte nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>Left out %1 files and folders whose names contain a line break or are not valid UTF-8 text: a list line cannot hold them.</source>
        <translation>%1 Dateien und Ordner ausgelassen, deren Namen einen Zeilenumbruch enthalten oder kein gültiger UTF-8-Text sind: Eine Listenzeile kann sie nicht aufnehmen.</translation>
    </message>
    <message>
        <source>The file pattern is empty. Choose one such as *.jpg, or several separated by semicolons, such as *.jpg;*.png.</source>
        <translation>Das Dateimuster ist leer. Wählen Sie eines wie *.jpg oder mehrere, durch Semikolons getrennt, wie *.jpg;*.png.</translation>
    </message>
    <message>
        <source>The file pattern &quot;%1&quot; contains a folder separator. A pattern names files in each folder, such as *.jpg, never a path.</source>
        <translation>Das Dateimuster „%1“ enthält ein Ordner-Trennzeichen. Ein Muster benennt Dateien in jedem Ordner, wie *.jpg, nie einen Pfad.</translation>
    </message>
    <message>
        <source>The list is still being built. Save it once the build has ended.</source>
        <translation>Die Liste wird noch erstellt. Speichern Sie sie, sobald das Erstellen beendet ist.</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>unbekannter Fehler</translation>
    </message>
    <message>
        <source>Could not save the list to %1: %2.</source>
        <translation>Die Liste konnte nicht in %1 gespeichert werden: %2.</translation>
    </message>
    <message>
        <source>Left out %1: it leads to a folder that is listed under another path, and a folder is listed once.</source>
        <translation>%1 ausgelassen: Er führt zu einem Ordner, der unter einem anderen Pfad aufgeführt ist, und jeder Ordner wird nur einmal aufgeführt.</translation>
    </message>
    <message>
        <source>Left out %1 folders, such as %2: each leads to a folder that is listed under another path, and a folder is listed once.</source>
        <translation>%1 Ordner ausgelassen, zum Beispiel %2: Jeder führt zu einem Ordner, der unter einem anderen Pfad aufgeführt ist, und jeder Ordner wird nur einmal aufgeführt.</translation>
    </message>
    <message>
        <source>no file name was given</source>
        <translation>es wurde kein Dateiname angegeben</translation>
    </message>
    <message>
        <source>it is not an ordinary file</source>
        <translation>es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>the folder it goes into does not exist</source>
        <translation>der Ordner, in den sie gehört, existiert nicht</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>die Datei ist schreibgeschützt</translation>
    </message>
    <message>
        <source>an unexpected fault in the program</source>
        <translation>ein unerwarteter Fehler im Programm</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>no such file or folder</source>
        <translation>keine solche Datei und kein solcher Ordner</translation>
    </message>
    <message>
        <source>it is not a folder</source>
        <translation>es ist kein Ordner</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>es ist ein Ordner</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>der Datenträger ist schreibgeschützt</translation>
    </message>
    <message>
        <source>the name is too long</source>
        <translation>der Name ist zu lang</translation>
    </message>
    <message>
        <source>it leads through too many links, or round in a circle</source>
        <translation>es führt über zu viele Verknüpfungen oder im Kreis</translation>
    </message>
    <message>
        <source>the disk could not be read or written</source>
        <translation>der Datenträger konnte nicht gelesen oder beschrieben werden</translation>
    </message>
    <message>
        <source>there was not enough memory</source>
        <translation>der Speicher reichte nicht</translation>
    </message>
    <message>
        <source>another program is using it</source>
        <translation>ein anderes Programm verwendet es</translation>
    </message>
    <message>
        <source>too many files are open</source>
        <translation>zu viele Dateien sind geöffnet</translation>
    </message>
    <message>
        <source>the drive is not there</source>
        <translation>das Laufwerk ist nicht vorhanden</translation>
    </message>
    <message>
        <source>the network did not answer in time</source>
        <translation>das Netzwerk hat nicht rechtzeitig geantwortet</translation>
    </message>
    <message>
        <source>the network share cannot be reached</source>
        <translation>die Netzwerkfreigabe ist nicht erreichbar</translation>
    </message>
    <message>
        <source>the network connection was lost</source>
        <translation>die Netzwerkverbindung wurde unterbrochen</translation>
    </message>
    <message>
        <source>the file is too large</source>
        <translation>die Datei ist zu groß</translation>
    </message>
    <message>
        <source>it exists already</source>
        <translation>es existiert bereits</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>Fehler %1</translation>
    </message>
    <message>
        <source>error %1: %2</source>
        <translation>Fehler %1: %2</translation>
    </message>
    <message>
        <source>Left out %1 files whose full paths are longer than the system can open: no player could open them.</source>
        <translation>%1 Dateien ausgelassen, deren volle Pfade länger sind, als das System öffnen kann: Kein Abspielprogramm könnte sie öffnen.</translation>
    </message>
    <message>
        <source>The list was not saved: %1 did not answer, and the save was stopped. The file may still be written once the system answers; save again to be sure.</source>
        <translation>Die Liste wurde nicht gespeichert: %1 hat nicht geantwortet, und das Speichern wurde angehalten. Die Datei wird womöglich noch geschrieben, sobald das System antwortet; speichern Sie erneut, um sicherzugehen.</translation>
    </message>
    <message>
        <source>the file may be written but not read, so its old contents could not be kept safe while it was overwritten</source>
        <translation>die Datei darf beschrieben, aber nicht gelesen werden, daher konnte ihr alter Inhalt beim Überschreiben nicht gesichert werden</translation>
    </message>
    <message>
        <source>no copy of its old contents could be made, beside it or in the temporary folder, to keep them safe while it was overwritten</source>
        <translation>von ihrem alten Inhalt konnte weder neben ihr noch im temporären Ordner eine Kopie angelegt werden, die ihn beim Überschreiben sichert</translation>
    </message>
    <message>
        <source>it is a link that another user left in a shared folder</source>
        <translation>es ist eine Verknüpfung, die ein anderer Benutzer in einem gemeinsam genutzten Ordner hinterlassen hat</translation>
    </message>
    <message>
        <source>The file may be damaged; its old contents are kept in %1.</source>
        <translation>Die Datei ist möglicherweise beschädigt; ihr alter Inhalt ist in %1 aufbewahrt.</translation>
    </message>
    <message>
        <source>The folders to leave out, &quot;%1&quot;, name a path. Name folders such as @eaDir, several separated by semicolons, never a path.</source>
        <translation>Die auszulassenden Ordner, „%1“, nennen einen Pfad. Nennen Sie Ordner wie @eaDir, mehrere durch Semikolons getrennt, nie einen Pfad.</translation>
    </message>
    <message>
        <source>The list is empty, but %1 of the folder&apos;s own files match: tick Parent Folder to list them.</source>
        <translation>Die Liste ist leer, aber %1 der eigenen Dateien des Ordners passen: Kreuzen Sie „Übergeordneter Ordner“ an, um sie aufzulisten.</translation>
    </message>
    <message>
        <source>The list is empty: every folder at the chosen levels was left out by its name.</source>
        <translation>Die Liste ist leer: Jeder Ordner auf den gewählten Ebenen wurde wegen seines Namens ausgelassen.</translation>
    </message>
    <message>
        <source>The list is empty: %1 has no sub-folders at the chosen levels, and Parent Folder is not ticked.</source>
        <translation>Die Liste ist leer: %1 hat keine Unterordner auf den gewählten Ebenen, und „Übergeordneter Ordner“ ist nicht angekreuzt.</translation>
    </message>
    <message>
        <source>The list is empty: no file in the folders read matches the file pattern.</source>
        <translation>Die Liste ist leer: Keine Datei in den gelesenen Ordnern passt zum Dateimuster.</translation>
    </message>
    <message>
        <source>A list cannot be opened while the list is being built or saved. Open it once that has ended.</source>
        <translation>Eine Liste kann nicht geöffnet werden, während die Liste erstellt oder gespeichert wird. Öffnen Sie sie, wenn das beendet ist.</translation>
    </message>
    <message>
        <source>The list was not opened: %1 did not answer, and reading it was stopped.</source>
        <translation>Die Liste wurde nicht geöffnet: %1 hat nicht geantwortet, und das Lesen wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Could not open %1: it is not a list of files, but holds something other than text.</source>
        <translation>%1 konnte nicht geöffnet werden: Die Datei ist keine Dateiliste, sondern enthält etwas anderes als Text.</translation>
    </message>
    <message>
        <source>Could not open the list %1: %2.</source>
        <translation>Die Liste %1 konnte nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>The list on screen stays as it was.</source>
        <translation>Die angezeigte Liste bleibt unverändert.</translation>
    </message>
    <message>
        <source>Reading the dates the pictures were taken: %1 of %2</source>
        <translation>Aufnahmedaten der Bilder werden gelesen: %1 von %2</translation>
    </message>
    <message>
        <source>Shuffled with seed %1</source>
        <translation>Gemischt mit Startwert %1</translation>
    </message>
    <message numerus="yes">
        <source>%n files had no date taken: placed by their modification times</source>
        <translation>
            <numerusform>%n Datei ohne Aufnahmedatum: nach ihrem Änderungsdatum eingereiht</numerusform>
            <numerusform>%n Dateien ohne Aufnahmedatum: nach ihrem Änderungsdatum eingereiht</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files had no date at all: placed last</source>
        <translation>
            <numerusform>%n Datei ganz ohne Datum: ans Ende gestellt</numerusform>
            <numerusform>%n Dateien ganz ohne Datum: ans Ende gestellt</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped before the files were put in order by date: no files were added to the list.</source>
        <translation>Angehalten, bevor die Dateien nach Datum geordnet waren: Es wurden keine Dateien zur Liste hinzugefügt.</translation>
    </message>
    <message numerus="yes">
        <source>Skipped %n folders that could not be read</source>
        <translation>
            <numerusform>%n Ordner übersprungen, der nicht gelesen werden konnte</numerusform>
            <numerusform>%n Ordner übersprungen, die nicht gelesen werden konnten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Left out %n folders already listed under another path</source>
        <translation>
            <numerusform>%n Ordner ausgelassen, der schon unter einem anderen Pfad aufgeführt ist</numerusform>
            <numerusform>%n Ordner ausgelassen, die schon unter einem anderen Pfad aufgeführt sind</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Left out %n names that cannot be list lines</source>
        <translation>
            <numerusform>%n Name ausgelassen, der keine Listenzeile sein kann</numerusform>
            <numerusform>%n Namen ausgelassen, die keine Listenzeilen sein können</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Left out %n files whose paths are too long to open</source>
        <translation>
            <numerusform>%n Datei ausgelassen, deren Pfad zu lang zum Öffnen ist</numerusform>
            <numerusform>%n Dateien ausgelassen, deren Pfade zu lang zum Öffnen sind</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Left out %n folders by their names</source>
        <translation>
            <numerusform>%n Ordner wegen seines Namens ausgelassen</numerusform>
            <numerusform>%n Ordner wegen ihrer Namen ausgelassen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Left out %n folders whose names are among the folders to leave out: they were neither listed nor entered.</source>
        <translation>
            <numerusform>%n Ordner ausgelassen, dessen Name unter den auszulassenden Ordnern ist: Er wurde weder aufgelistet noch betreten.</numerusform>
            <numerusform>%n Ordner ausgelassen, deren Namen unter den auszulassenden Ordnern sind: Sie wurden weder aufgelistet noch betreten.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HelpAbout</name>
    <message>
        <source>New List</source>
        <translation>Neue Liste</translation>
    </message>
    <message>
        <source>Append List</source>
        <translation>Liste anhängen</translation>
    </message>
    <message>
        <source>Save List</source>
        <translation>Liste speichern</translation>
    </message>
    <message>
        <source>Vorandelix</source>
        <translation>Vorandelix</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <extracomment>Joins the names of programs: &quot;feh, nsxiv and mpv&quot;.</extracomment>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 help</source>
        <extracomment>The title of the Help message; %1 is the program&apos;s name.</extracomment>
        <translation>Hilfe zu %1</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Quenthorp</source>
        <translation>Quenthorp</translation>
    </message>
    <message>
        <source>January 1999</source>
        <translation>Januar 1999</translation>
    </message>
    <message>
        <source>https://www.quenthorp.example/</source>
        <translation>https://www.quenthorp.example/</translation>
    </message>
    <message>
        <source>Free software under the GNU General Public License, version 3 or later.</source>
        <translation>Freie Software unter der GNU General Public License, Version 3 oder später.</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Weitersuchen</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>Vorheriges suchen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>%1 makes lists of files, mostly pictures, videos and sound, for slideshow programs and media players.</source>
        <translation>%1 erstellt Listen von Dateien, meist Bildern, Videos und Tonaufnahmen, für Diashow-Programme und Medienspieler.</translation>
    </message>
    <message>
        <source>For example, if you select %1 and tell %2 to scan sub-folders one level deep, it lists all the files from %3, %4 and the other folders in it.</source>
        <translation>Wenn Sie zum Beispiel %1 wählen und %2 Unterordner eine Ebene tief durchsuchen lassen, listet es alle Dateien aus %3, %4 und den anderen Ordnern darin auf.</translation>
    </message>
    <message>
        <source>Making a list</source>
        <translation>Eine Liste erstellen</translation>
    </message>
    <message>
        <source>Choose the folder in the folder list, type its path and press Enter, or drop it on the window. Tick how deep to go: 1, 2 or 3 levels of sub-folders, or all of them; Parent Folder adds the folder&apos;s own files.</source>
        <translation>Wählen Sie den Ordner in der Ordnerliste, geben Sie seinen Pfad ein und drücken Sie die Eingabetaste, oder ziehen Sie ihn auf das Fenster. Kreuzen Sie an, wie tief gesucht wird: 1, 2 oder 3 Ebenen von Unterordnern oder alle; „Übergeordneter Ordner“ nimmt die eigenen Dateien des Ordners hinzu.</translation>
    </message>
    <message>
        <source>The file pattern says which files to list: %1 stands for any number of characters, %2 for exactly one, and several patterns are separated by %3, as in %4. Letter case does not matter, and hidden files and folders are left out.</source>
        <translation>Das Dateimuster bestimmt, welche Dateien aufgelistet werden: %1 steht für beliebig viele Zeichen, %2 für genau eines, und mehrere Muster werden durch %3 getrennt, wie in %4. Groß- und Kleinschreibung spielt keine Rolle, und versteckte Dateien und Ordner werden ausgelassen.</translation>
    </message>
    <message>
        <source>New List replaces the list with the files found, sorted by folder and then by name; Append List adds them to the end. While a list is made, Stop or Escape ends it, and the folders listed so far stay.</source>
        <translation>„Neue Liste“ ersetzt die Liste durch die gefundenen Dateien, nach Ordner und dann nach Name sortiert; „Liste anhängen“ fügt sie am Ende hinzu. Während eine Liste erstellt wird, beendet „Anhalten“ oder Escape den Vorgang, und die bis dahin aufgelisteten Ordner bleiben.</translation>
    </message>
    <message>
        <source>Working with the list</source>
        <translation>Mit der Liste arbeiten</translation>
    </message>
    <message>
        <source>The list can be edited like any text. Beside it the preview shows the picture on the caret&apos;s line; a double-click opens the line&apos;s file in the system&apos;s program for it. Find looks for a text in any letter case.</source>
        <translation>Die Liste lässt sich wie jeder Text bearbeiten. Daneben zeigt die Vorschau das Bild der Zeile, in der die Schreibmarke steht; ein Doppelklick öffnet die Datei der Zeile im Programm, das das System dafür vorsieht. „Suchen“ findet einen Text ohne Rücksicht auf Groß- und Kleinschreibung.</translation>
    </message>
    <message>
        <source>Saving and playing</source>
        <translation>Speichern und abspielen</translation>
    </message>
    <message>
        <source>Save List writes the list as a text file, one full path a line. A star in the title means the list has changes that are not saved; %1 asks before it lets them go.</source>
        <translation>„Liste speichern“ schreibt die Liste als Textdatei, einen vollen Pfad pro Zeile. Ein Stern im Titel bedeutet, dass die Liste ungespeicherte Änderungen hat; %1 fragt, bevor es sie verwirft.</translation>
    </message>
    <message>
        <source>To play a saved list yourself: %1 or %2. (Given the list with %3, feh writes it back when it quits, without the lines it could not show.)</source>
        <translation>Eine gespeicherte Liste selbst abspielen: %1 oder %2. (Mit %3 übergeben, schreibt feh die Liste beim Beenden zurück, ohne die Zeilen, die es nicht anzeigen konnte.)</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Tasten</translation>
    </message>
    <message>
        <source>Save List As</source>
        <translation>Liste speichern unter</translation>
    </message>
    <message>
        <source>Play List from the caret&apos;s line</source>
        <translation>Liste ab der Zeile der Schreibmarke abspielen</translation>
    </message>
    <message>
        <source>Play List from the top</source>
        <translation>Liste von vorn abspielen</translation>
    </message>
    <message>
        <source>Play List shows the list as it is on screen, edits included, in the first of %1 that is installed, from the caret&apos;s line; a list with videos goes to mpv, which shows its pictures for a few seconds each. Play Options in the File menu set full screen and the time per picture.</source>
        <translation>„Liste abspielen“ zeigt die Liste so, wie sie auf dem Bildschirm steht, mit allen Änderungen, im ersten installierten Programm von %1, ab der Zeile der Schreibmarke; eine Liste mit Videos geht an mpv, das ihre Bilder jeweils einige Sekunden zeigt. Die Abspieloptionen im Menü „Datei“ stellen Vollbild und die Zeit pro Bild ein.</translation>
    </message>
    <message>
        <source>Open List</source>
        <translation>Liste öffnen</translation>
    </message>
    <message>
        <source>Save List As can write an M3U8 playlist instead, with paths relative to the playlist&apos;s folder if you like, so that it keeps working when the library moves. Open List loads a saved list or playlist.</source>
        <translation>„Liste speichern unter“ kann stattdessen eine M3U8-Wiedergabeliste schreiben, auf Wunsch mit Pfaden relativ zum Ordner der Wiedergabeliste, damit sie weiter funktioniert, wenn die Sammlung umzieht. „Liste öffnen“ lädt eine gespeicherte Liste oder Wiedergabeliste.</translation>
    </message>
    <message>
        <source>Order puts the files a build adds by name, by the date each picture was taken (across folders, or folder by folder; a file without one by the time it was last changed), or shuffled. A seed typed beside it shuffles the same files the same way again; without one, Results says which seed was drawn.</source>
        <translation>„Reihenfolge“ ordnet die Dateien, die ein Durchlauf hinzufügt, nach Namen, nach dem Aufnahmedatum jedes Bildes (über alle Ordner oder Ordner für Ordner; eine Datei ohne eines nach ihrer letzten Änderung) oder gemischt. Ein daneben eingegebener Startwert mischt dieselben Dateien wieder genauso; ohne einen steht unter „Ergebnisse“, welcher Startwert gezogen wurde.</translation>
    </message>
</context>
<context>
    <name>OpenFile</name>
    <message>
        <source>&quot;%1&quot; is not the full path of a file.</source>
        <translation>„%1“ ist nicht der vollständige Pfad einer Datei.</translation>
    </message>
    <message>
        <source>No program could be started to open &quot;%1&quot;.</source>
        <translation>Es konnte kein Programm gestartet werden, um „%1“ zu öffnen.</translation>
    </message>
    <message>
        <source>No program on this system opens &quot;%1&quot;: the system has none set for files of its kind.</source>
        <translation>Kein Programm auf diesem System öffnet „%1“: Das System hat keines für Dateien dieser Art eingerichtet.</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>%1 or %2</source>
        <translation>%1 oder %2</translation>
    </message>
    <message>
        <source>No slideshow program is installed to play the list.

Install %1 (from your system&apos;s software centre or package manager), then choose Play List again.</source>
        <translation>Es ist kein Diashow-Programm installiert, mit dem die Liste abgespielt werden kann.

Installieren Sie %1 (aus der Softwareverwaltung oder mit der Paketverwaltung Ihres Systems) und wählen Sie dann erneut „Liste abspielen“.</translation>
    </message>
    <message>
        <source>Playing the list is not available on this system.

Save the list, then open the saved file in your slideshow program or media player.</source>
        <translation>Auf diesem System kann die Liste nicht abgespielt werden.

Speichern Sie die Liste und öffnen Sie die gespeicherte Datei dann in Ihrem Diashow-Programm oder Mediaplayer.</translation>
    </message>
    <message>
        <source>The list could not be played: %1.</source>
        <translation>Die Liste konnte nicht abgespielt werden: %1.</translation>
    </message>
    <message>
        <source>%1 could not be started to play the list: %2.</source>
        <translation>%1 konnte nicht gestartet werden, um die Liste abzuspielen: %2.</translation>
    </message>
    <message>
        <source>The list could not be played: no copy of it could be written to the folder for temporary files, %1: %2.</source>
        <translation>Die Liste konnte nicht abgespielt werden: In den Ordner für temporäre Dateien, %1, konnte keine Kopie von ihr geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>Playing in %1</source>
        <translation>Wird in %1 abgespielt</translation>
    </message>
    <message>
        <source>Playing in %1 (%2 players open)</source>
        <translation>Wird in %1 abgespielt (%2 Abspielprogramme offen)</translation>
    </message>
    <message numerus="yes">
        <source>%1 will skip %n lines that are not pictures.</source>
        <translation>
            <numerusform>%1 überspringt %n Zeile, die kein Bild ist.</numerusform>
            <numerusform>%1 überspringt %n Zeilen, die keine Bilder sind.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n players open</source>
        <translation>
            <numerusform>%n Abspielprogramm offen</numerusform>
            <numerusform>%n Abspielprogramme offen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WindowWords</name>
    <message>
        <source>Pictures</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>Pictures and videos</source>
        <translation>Bilder und Videos</translation>
    </message>
</context>
<context>
    <name>frmVorandelix</name>
    <message>
        <source>Save List</source>
        <translation>Liste speichern</translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>vorandelix::windows::FindBar</name>
    <message>
        <source>Text to find in the list, in upper or lower case</source>
        <translation>Text, der in der Liste gesucht wird, in Groß- oder Kleinschreibung</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Find the next place (F3)</source>
        <translation>Die nächste Stelle suchen (F3)</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Find the previous place (Shift+F3)</source>
        <translation>Die vorige Stelle suchen (Umschalt+F3)</translation>
    </message>
    <message>
        <source>Close the find bar (Escape)</source>
        <translation>Die Suchleiste schließen (Esc)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>&amp;Find in List...</source>
        <translation>In Liste &amp;suchen...</translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation>&amp;Weitersuchen</translation>
    </message>
    <message>
        <source>Find Pre&amp;vious</source>
        <translation>Rückwärts su&amp;chen</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
    <message>
        <source>From the top</source>
        <translation>Von oben</translation>
    </message>
    <message>
        <source>From the bottom</source>
        <translation>Von unten</translation>
    </message>
    <message>
        <source>F&amp;ind:</source>
        <translation>S&amp;uchen:</translation>
    </message>
</context>
<context>
    <name>vorandelix::windows::PreviewPane</name>
    <message>
        <source>This line is not the full path of a file.</source>
        <translation>Diese Zeile ist nicht der vollständige Pfad einer Datei.</translation>
    </message>
    <message>
        <source>There is no such file.</source>
        <translation>Diese Datei gibt es nicht.</translation>
    </message>
    <message>
        <source>This is a folder, not a file.</source>
        <translation>Dies ist ein Ordner, keine Datei.</translation>
    </message>
    <message>
        <source>The file cannot be read.</source>
        <translation>Die Datei kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>A video: videos are not previewed.</source>
        <translation>Ein Video: Für Videos gibt es keine Vorschau.</translation>
    </message>
    <message>
        <source>A sound file: it has no picture.</source>
        <translation>Eine Tondatei: Sie hat kein Bild.</translation>
    </message>
    <message>
        <source>A picture in a format that cannot be shown here.</source>
        <translation>Ein Bild in einem Format, das hier nicht angezeigt werden kann.</translation>
    </message>
    <message>
        <source>The picture is damaged or incomplete.</source>
        <translation>Das Bild ist beschädigt oder unvollständig.</translation>
    </message>
    <message>
        <source>This file is not a picture.</source>
        <translation>Diese Datei ist kein Bild.</translation>
    </message>
    <message>
        <source>The picture is too large to preview.</source>
        <translation>Das Bild ist zu groß für eine Vorschau.</translation>
    </message>
    <message>
        <source>Waiting for the file to answer…</source>
        <translation>Warten, bis die Datei antwortet …</translation>
    </message>
</context>
<context>
    <name>vorandelix::windows::frmProgress</name>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>anhalten</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
</context>
<context>
    <name>vorandelix::windows::frmVorandelix</name>
    <message>
        <source>Vorandelix</source>
        <translation>Vorandelix</translation>
    </message>
    <message>
        <source>Select drive here</source>
        <translation>Laufwerk hier wählen</translation>
    </message>
    <message>
        <source>The folder that is scanned; type or paste a path and press Enter to open it</source>
        <translation>Der Ordner, der durchsucht wird; geben Sie einen Pfad ein oder fügen Sie ihn ein und drücken Sie die Eingabetaste, um ihn zu öffnen</translation>
    </message>
    <message>
        <source>Select a folder here and Vorandelix will scan its sub-folders for files</source>
        <translation>Wählen Sie hier einen Ordner, und Vorandelix durchsucht seine Unterordner nach Dateien</translation>
    </message>
    <message>
        <source>&amp;New List</source>
        <translation>&amp;Neue Liste</translation>
    </message>
    <message>
        <source>Create a new list, erasing any files that are already listed below</source>
        <translation>Eine neue Liste erstellen; die unten schon aufgelisteten Dateien werden gelöscht</translation>
    </message>
    <message>
        <source>&amp;Append List</source>
        <translation>Liste &amp;anhängen</translation>
    </message>
    <message>
        <source>Add more files to those listed below</source>
        <translation>Weitere Dateien zu den unten aufgelisteten hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Save List</source>
        <translation>Liste &amp;speichern</translation>
    </message>
    <message>
        <source>Save resulting list to a text file</source>
        <translation>Die erstellte Liste in einer Textdatei speichern</translation>
    </message>
    <message>
        <source>Include:</source>
        <translation>Einbeziehen:</translation>
    </message>
    <message>
        <source>Select which sub-folders you want to scan for files</source>
        <translation>Wählen Sie, welche Unterordner nach Dateien durchsucht werden</translation>
    </message>
    <message>
        <source>Include files from the parent folder</source>
        <translation>Dateien aus dem übergeordneten Ordner einbeziehen</translation>
    </message>
    <message>
        <source>Include all sub-folders one level deep</source>
        <translation>Alle Unterordner eine Ebene tief einbeziehen</translation>
    </message>
    <message>
        <source>Include all sub-folders two levels deep</source>
        <translation>Alle Unterordner zwei Ebenen tief einbeziehen</translation>
    </message>
    <message>
        <source>Include all sub-folders three levels deep</source>
        <translation>Alle Unterordner drei Ebenen tief einbeziehen</translation>
    </message>
    <message>
        <source>Include all sub-folders at all levels deep</source>
        <translation>Alle Unterordner auf allen Ebenen einbeziehen</translation>
    </message>
    <message>
        <source>File types to include:</source>
        <translation>Einzubeziehende Dateitypen:</translation>
    </message>
    <message>
        <source>Select which types of files are included</source>
        <translation>Wählen Sie, welche Dateitypen einbezogen werden</translation>
    </message>
    <message>
        <source>Results:</source>
        <translation>Ergebnisse:</translation>
    </message>
    <message>
        <source>Information about folders scanned and files listed</source>
        <translation>Angaben zu durchsuchten Ordnern und aufgelisteten Dateien</translation>
    </message>
    <message>
        <source>Problems of the last build</source>
        <translation>Probleme beim letzten Erstellen</translation>
    </message>
    <message>
        <source>This is the list of files that Vorandelix produces.  Right-click to edit before saving</source>
        <translation>Dies ist die Liste der Dateien, die Vorandelix erstellt. Rechtsklick zum Bearbeiten vor dem Speichern</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Generate New List</source>
        <translation>&amp;Neue Liste erstellen</translation>
    </message>
    <message>
        <source>Save List &amp;As...</source>
        <translation>Liste speichern &amp;unter...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>List contains 1000000 files</source>
        <translation>Liste enthält 1000000 Dateien</translation>
    </message>
    <message>
        <source>there is no such folder</source>
        <translation>einen solchen Ordner gibt es nicht</translation>
    </message>
    <message>
        <source>it is a file, not a folder</source>
        <translation>das ist eine Datei, kein Ordner</translation>
    </message>
    <message>
        <source>it cannot be read (%1)</source>
        <translation>er kann nicht gelesen werden (%1)</translation>
    </message>
    <message>
        <source>no folder was given</source>
        <translation>es wurde kein Ordner angegeben</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be opened: %2.
The folder list stays on %3.</source>
        <translation>Der Ordner „%1“ kann nicht geöffnet werden: %2.
Die Ordnerliste bleibt bei %3.</translation>
    </message>
    <message>
        <source>The file type stays %1.</source>
        <translation>Der Dateityp bleibt %1.</translation>
    </message>
    <message>
        <source>Vorandelix - %1</source>
        <translation>Vorandelix - %1</translation>
    </message>
    <message>
        <source>another folder is still being opened</source>
        <translation>ein anderer Ordner wird noch geöffnet</translation>
    </message>
    <message>
        <source>The list has changes that have not been saved.</source>
        <translation>Die Liste hat Änderungen, die noch nicht gespeichert sind.</translation>
    </message>
    <message>
        <source>Save the list before closing Vorandelix?</source>
        <translation>Die Liste speichern, bevor Vorandelix geschlossen wird?</translation>
    </message>
    <message>
        <source>No list was made.</source>
        <translation>Es wurde keine Liste erstellt.</translation>
    </message>
    <message>
        <source>No list was made: %1</source>
        <translation>Es wurde keine Liste erstellt: %1</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Play List</source>
        <translation>Liste abspielen</translation>
    </message>
    <message>
        <source>The list is empty: there is nothing to play.</source>
        <translation>Die Liste ist leer: Es gibt nichts abzuspielen.</translation>
    </message>
    <message>
        <source>The picture of the file on the caret&apos;s line</source>
        <translation>Das Bild der Datei in der Zeile mit der Schreibmarke</translation>
    </message>
    <message>
        <source>&amp;Play List</source>
        <translation>Liste &amp;abspielen</translation>
    </message>
    <message>
        <source>fixed disk</source>
        <translation>Festplatte</translation>
    </message>
    <message>
        <source>removable disk</source>
        <translation>Wechseldatenträger</translation>
    </message>
    <message>
        <source>network drive</source>
        <translation>Netzlaufwerk</translation>
    </message>
    <message>
        <source>CD or DVD</source>
        <translation>CD oder DVD</translation>
    </message>
    <message>
        <source>RAM disk</source>
        <translation>RAM-Disk</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Saving the list to:</source>
        <translation>Die Liste wird gespeichert in:</translation>
    </message>
    <message>
        <source>Waiting for the folder to answer:</source>
        <translation>Warten auf die Antwort des Ordners:</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>&amp;Parent Folder</source>
        <translation>&amp;Übergeordneter Ordner</translation>
    </message>
    <message>
        <source>&amp;1 level deep</source>
        <translation>&amp;1 Ebene tief</translation>
    </message>
    <message>
        <source>&amp;2 levels deep</source>
        <translation>&amp;2 Ebenen tief</translation>
    </message>
    <message>
        <source>&amp;3 levels deep</source>
        <translation>&amp;3 Ebenen tief</translation>
    </message>
    <message>
        <source>A&amp;ll Sub-Folders</source>
        <translation>A&amp;lle Unterordner</translation>
    </message>
    <message>
        <source>Append &amp;Existing List</source>
        <translation>Vorhandene Liste an&amp;hängen</translation>
    </message>
    <message>
        <source>Play List from the &amp;Top</source>
        <translation>Liste von &amp;vorn abspielen</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>Wieder&amp;herstellen</translation>
    </message>
    <message>
        <source>Play Options</source>
        <translation>Abspieloptionen</translation>
    </message>
    <message>
        <source>&amp;Full screen</source>
        <translation>&amp;Vollbild</translation>
    </message>
    <message>
        <source>The player&apos;s own</source>
        <translation>Wie im Abspielprogramm</translation>
    </message>
    <message>
        <source> s</source>
        <comment>seconds</comment>
        <translation> s</translation>
    </message>
    <message>
        <source>&amp;Time per picture:</source>
        <translation>&amp;Zeit pro Bild:</translation>
    </message>
    <message>
        <source>Lea&amp;ve out folders:</source>
        <translation>Aus&amp;zulassende Ordner:</translation>
    </message>
    <message>
        <source>Folders with these names are neither listed nor entered, at any level: names separated by semicolons, * and ? as in the file pattern; empty leaves nothing out</source>
        <translation>Ordner mit diesen Namen werden auf keiner Ebene aufgelistet oder betreten: Namen durch Semikolons getrennt, * und ? wie im Dateimuster; leer lässt nichts aus</translation>
    </message>
    <message>
        <source>Save the list before opening another one?</source>
        <translation>Die Liste speichern, bevor eine andere geöffnet wird?</translation>
    </message>
    <message>
        <source>M3U8 playlist (*.m3u8)</source>
        <translation>M3U8-Wiedergabeliste (*.m3u8)</translation>
    </message>
    <message>
        <source>Paths &amp;relative to the playlist&apos;s folder</source>
        <translation>Pfade &amp;relativ zum Ordner der Wiedergabeliste</translation>
    </message>
    <message>
        <source>For M3U8 playlists; a text file always keeps full paths</source>
        <translation>Für M3U8-Wiedergabelisten; eine Textdatei behält immer vollständige Pfade</translation>
    </message>
    <message>
        <source>Reading the list from:</source>
        <translation>Die Liste wird gelesen aus:</translation>
    </message>
    <message>
        <source>Open List</source>
        <translation>Liste öffnen</translation>
    </message>
    <message>
        <source>Lists and playlists (*.txt *.m3u8 *.m3u)</source>
        <translation>Listen und Wiedergabelisten (*.txt *.m3u8 *.m3u)</translation>
    </message>
    <message>
        <source>&amp;Open List...</source>
        <translation>Liste ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>Pla&amp;y Options...</source>
        <translation>Abspiel&amp;optionen...</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be opened: %2.</source>
        <translation>Der Ordner „%1“ kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>&amp;Order:</source>
        <translation>&amp;Reihenfolge:</translation>
    </message>
    <message>
        <source>By name</source>
        <translation>Nach Namen</translation>
    </message>
    <message>
        <source>By date taken</source>
        <translation>Nach Aufnahmedatum</translation>
    </message>
    <message>
        <source>By date taken, folder by folder</source>
        <translation>Nach Aufnahmedatum, Ordner für Ordner</translation>
    </message>
    <message>
        <source>Shuffled</source>
        <translation>Gemischt</translation>
    </message>
    <message>
        <source>The order of the files a build adds: by folder and name; by the date each picture was taken (its modification time when it has none), across folders or within each folder; or shuffled</source>
        <translation>Die Reihenfolge der Dateien, die ein Durchlauf hinzufügt: nach Ordner und Namen; nach dem Aufnahmedatum jedes Bildes (ohne eines nach dem Änderungsdatum), über alle Ordner oder innerhalb jedes Ordners; oder gemischt</translation>
    </message>
    <message>
        <source>See&amp;d:</source>
        <translation>Star&amp;twert:</translation>
    </message>
    <message>
        <source>new each time</source>
        <translation>jedes Mal neu</translation>
    </message>
    <message>
        <source>The same seed shuffles the same files the same way again; empty draws a new seed for each build, shown in Results</source>
        <translation>Derselbe Startwert mischt dieselben Dateien wieder genauso; leer zieht für jeden Durchlauf einen neuen Startwert, der unter „Ergebnisse“ steht</translation>
    </message>
</context>
</TS>
