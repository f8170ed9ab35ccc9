<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Made by %1</source>
        <translation>Entwickelt von %1</translation>
    </message>
</context>
<context>
    <name>Application</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New collage...</source>
        <translation>&amp;Neue Collage...</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>Ü&amp;ber...</translation>
    </message>
    <message>
        <source>About &amp;Qt...</source>
        <translation>Über &amp;Qt...</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Opening project from %1</source>
        <translation>Projekt wird aus %1 geöffnet</translation>
    </message>
    <message>
        <source>Open file error</source>
        <comment>Message box title</comment>
        <translation>Fehler beim Öffnen</translation>
    </message>
    <message>
        <source>Can&apos;t open file %1</source>
        <comment>message box content</comment>
        <translation>Die Datei %1 kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Open file error</source>
        <comment>message box title</comment>
        <translation>Fehler beim Öffnen</translation>
    </message>
    <message>
        <source>File corrupted</source>
        <comment>message box content</comment>
        <translation>Die Datei ist beschädigt.</translation>
    </message>
    <message>
        <source>Images (%1);;All files (*.*)</source>
        <translation>Bilder (%1);;Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Changing theme to %1</source>
        <translation>Thema ändern zu %1</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weiteres</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>Missing photos</source>
        <translation>Fehlende Fotos</translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) of this collage could not be found or read:</source>
        <translation>
            <numerusform>%n Foto dieser Collage wurde nicht gefunden oder konnte nicht gelesen werden:</numerusform>
            <numerusform>%n Fotos dieser Collage wurden nicht gefunden oder konnten nicht gelesen werden:</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>BackgroundControlWidget</name>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Farbe:</translation>
    </message>
    <message>
        <source>Direction:</source>
        <translation>Richtung:</translation>
    </message>
    <message>
        <source>Colors:</source>
        <translation>Farben:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen …</translation>
    </message>
    <message>
        <source>Select background image</source>
        <translation>Hintergrundbild wählen</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>Solid color</source>
        <translation>Einfarbig</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
</context>
<context>
    <name>BackgroundProperties</name>
    <message>
        <source>Changing background type</source>
        <translation>Hintergrundart ändern</translation>
    </message>
    <message>
        <source>Changing background color</source>
        <translation>Hintergrundfarbe ändern</translation>
    </message>
    <message>
        <source>Changing background gradient angle</source>
        <translation>Verlaufswinkel des Hintergrunds ändern</translation>
    </message>
    <message>
        <source>Changing background gradient color 1</source>
        <translation>Verlaufsfarbe 1 des Hintergrunds ändern</translation>
    </message>
    <message>
        <source>Changing background gradient color 2</source>
        <translation>Verlaufsfarbe 2 des Hintergrunds ändern</translation>
    </message>
    <message>
        <source>Changing background image</source>
        <translation>Hintergrundbild ändern</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Changing theme</source>
        <translation>Thema wechseln</translation>
    </message>
    <message>
        <source>Changing page size</source>
        <translation>Seitengröße ändern</translation>
    </message>
    <message>
        <source>Collage (*.bvc)</source>
        <translation>Collage (*.bvc)</translation>
    </message>
</context>
<context>
    <name>DownloadDialog</name>
    <message>
        <source>Updating</source>
        <translation>Aktualisierung</translation>
    </message>
    <message>
        <source>Downloading update...</source>
        <translation>Aktualisierung wird geladen...</translation>
    </message>
    <message>
        <source>3.6 MB of 14.1 MB</source>
        <translation>3,6 MB von 14,1 MB</translation>
    </message>
    <message>
        <source>Exit and install</source>
        <translation>Beenden und installieren</translation>
    </message>
    <message>
        <source>Updating %1</source>
        <translation>%1 wird aktualisiert</translation>
    </message>
    <message>
        <source>%1 MB of %2 MB</source>
        <translation>%1 MB von %2 MB</translation>
    </message>
    <message>
        <source>Ready to install...</source>
        <translation>Bereit zur Installation...</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>Wird installiert...</translation>
    </message>
</context>
<context>
    <name>ExportDialog</name>
    <message>
        <source>Export...</source>
        <translation>Exportieren...</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>px</source>
        <translation>px</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Höhe:</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>Auflösung:</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation>DPI</translation>
    </message>
    <message>
        <source>Scale:</source>
        <translation>Skalierung:</translation>
    </message>
</context>
<context>
    <name>FrameControlWidget</name>
    <message>
        <source>Frames</source>
        <translation>Rahmen</translation>
    </message>
    <message>
        <source>Enable frames</source>
        <translation>Rahmen einschalten</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Farbe:</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
</context>
<context>
    <name>FrameProperties</name>
    <message>
        <source>Changing frame size</source>
        <translation>Rahmenbreite ändern</translation>
    </message>
    <message>
        <source>Changing frame color</source>
        <translation>Rahmenfarbe ändern</translation>
    </message>
    <message>
        <source>Enabling frames</source>
        <translation>Rahmen einschalten</translation>
    </message>
    <message>
        <source>Disabling frames</source>
        <translation>Rahmen ausschalten</translation>
    </message>
</context>
<context>
    <name>ImageList</name>
    <message numerus="yes">
        <source>Inserting %n images</source>
        <translation>
            <numerusform>%n Bild einfügen</numerusform>
            <numerusform>%n Bilder einfügen</numerusform>
        </translation>
    </message>
    <message>
        <source>Reading files...</source>
        <translation>Dateien werden gelesen...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message numerus="yes">
        <source>Reordering %n images</source>
        <translation>
            <numerusform>%n Bild umsortieren</numerusform>
            <numerusform>%n Bilder umsortieren</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removing %n images</source>
        <translation>
            <numerusform>%n Bild entfernen</numerusform>
            <numerusform>%n Bilder entfernen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Rotating %n images</source>
        <translation>
            <numerusform>%n Bild drehen</numerusform>
            <numerusform>%n Bilder drehen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ImageSource</name>
    <message>
        <source>Rotating image</source>
        <translation>Bild drehen</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Untitled[*]</source>
        <translation>Unbenannt[*]</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>Add photo</source>
        <translation>Foto hinzufügen</translation>
    </message>
    <message>
        <source>Remove photo</source>
        <translation>Foto entfernen</translation>
    </message>
    <message>
        <source>Rotate left</source>
        <translation>Nach links drehen</translation>
    </message>
    <message>
        <source>Rotates image 90° counterclockwise</source>
        <translation>Dreht das Bild um 90° gegen den Uhrzeigersinn</translation>
    </message>
    <message>
        <source>Rotate right</source>
        <translation>Nach rechts drehen</translation>
    </message>
    <message>
        <source>Rotates image 90° clockwise</source>
        <translation>Dreht das Bild um 90° im Uhrzeigersinn</translation>
    </message>
    <message>
        <source>Page setup...</source>
        <translation>Seite einrichten...</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Neu...</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Ex&amp;port...</source>
        <translation>Ex&amp;portieren...</translation>
    </message>
    <message>
        <source>Save as image</source>
        <translation>Als Bild speichern</translation>
    </message>
    <message>
        <source>Show &amp;welcome screen...</source>
        <translation>&amp;Willkommensfenster anzeigen...</translation>
    </message>
    <message>
        <source>Save &amp;as...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>Ü&amp;ber...</translation>
    </message>
    <message>
        <source>About &amp;Qt...</source>
        <translation>Über &amp;Qt...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Change theme...</source>
        <translation>Thema wechseln...</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>Images</source>
        <comment>tab panel</comment>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Theme</source>
        <comment>tab panel</comment>
        <translation>Thema</translation>
    </message>
    <message>
        <source>Select images</source>
        <comment>dialog title</comment>
        <translation>Bilder auswählen</translation>
    </message>
    <message>
        <source>Save collage as</source>
        <comment>Dialog title</comment>
        <translation>Collage speichern unter</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>This file is already opened.
Please select other file or close opened version.</source>
        <translation>Diese Datei ist bereits geöffnet.
Bitte wählen Sie eine andere Datei oder schließen Sie die geöffnete Fassung.</translation>
    </message>
    <message>
        <source>Failed to save file</source>
        <translation>Die Datei konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Can&apos;t open %1</source>
        <translation>%1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Can&apos;t write %1</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Document not saved</source>
        <comment>message box title</comment>
        <translation>Dokument nicht gespeichert</translation>
    </message>
    <message>
        <source>Do you want to save the changes you made in this document?</source>
        <translation>Möchten Sie die Änderungen an diesem Dokument speichern?</translation>
    </message>
    <message>
        <source>Do you want to save the changes you made in the document &quot;%1&quot; ?</source>
        <translation>Möchten Sie die Änderungen am Dokument „%1“ speichern?</translation>
    </message>
    <message>
        <source>Your changes will be lost if you don&apos;t save them.</source>
        <translation>Ihre Änderungen gehen verloren, wenn Sie sie nicht speichern.</translation>
    </message>
    <message>
        <source>Save image as</source>
        <comment>Export dialog title</comment>
        <translation>Bild speichern unter</translation>
    </message>
    <message>
        <source>Image (*.%1)</source>
        <translation>Bild (*.%1)</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Export is in progress...</source>
        <translation>Der Export läuft...</translation>
    </message>
    <message>
        <source>Saving file...</source>
        <translation>Datei wird gespeichert...</translation>
    </message>
    <message>
        <source>Please, wait.</source>
        <translation>Bitte warten.</translation>
    </message>
    <message>
        <source>Preparing to print...</source>
        <translation>Druck wird vorbereitet...</translation>
    </message>
    <message>
        <source>The printer could not be started.</source>
        <translation>Der Drucker konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>Size of image is too big</source>
        <comment>message box title</comment>
        <translation>Das Bild ist zu groß</translation>
    </message>
    <message>
        <source>Can&apos;t allocate image buffer</source>
        <comment>message box content</comment>
        <translation>Der Bildspeicher kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Change theme</source>
        <translation>Thema ändern</translation>
    </message>
    <message>
        <source>The theme &quot;%1&quot; is not available. Nothing was changed.</source>
        <translation>Das Thema „%1“ ist nicht verfügbar. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>Changing theme</source>
        <translation>Thema ändern</translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) could no longer be read and came from a lower-resolution copy:</source>
        <translation>
            <numerusform>%n Foto konnte nicht mehr gelesen werden und stammt aus einer Kopie mit geringerer Auflösung:</numerusform>
            <numerusform>%n Fotos konnten nicht mehr gelesen werden und stammen aus Kopien mit geringerer Auflösung:</numerusform>
        </translation>
    </message>
    <message>
        <source>Photos not added</source>
        <translation>Fotos nicht hinzugefügt</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be read as photos and were not added:</source>
        <translation>
            <numerusform>%n Datei konnte nicht als Foto gelesen werden und wurde nicht hinzugefügt:</numerusform>
            <numerusform>%n Dateien konnten nicht als Foto gelesen werden und wurden nicht hinzugefügt:</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ist bereits vorhanden.
Möchten Sie die Datei ersetzen?</translation>
    </message>
</context>
<context>
    <name>PageSetupDialog</name>
    <message>
        <source>Page setup</source>
        <translation>Seite einrichten</translation>
    </message>
    <message>
        <source>Units:</source>
        <translation>Einheit:</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Höhe:</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>Auflösung:</translation>
    </message>
    <message>
        <source> dpi</source>
        <translation> dpi</translation>
    </message>
    <message>
        <source>Orientation:</source>
        <translation>Ausrichtung:</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>Save for quick access</source>
        <translation>Für schnellen Zugriff speichern</translation>
    </message>
    <message>
        <source>Preset name:</source>
        <translation>Name der Vorgabe:</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Zoll</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Zentimeter</translation>
    </message>
    <message>
        <source> px</source>
        <translation> px</translation>
    </message>
    <message>
        <source> in</source>
        <translation> in</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
</context>
<context>
    <name>PageSizeModel</name>
    <message>
        <source>2&quot; x 3&quot; Wallet (Small)</source>
        <translation>2&quot; x 3&quot; Brieftasche (klein)</translation>
    </message>
    <message>
        <source>2.5&quot; x 3.5&quot; Wallet</source>
        <translation>2,5&quot; x 3,5&quot; Brieftasche</translation>
    </message>
    <message>
        <source>iPhone Retina Screen</source>
        <translation>iPhone-Retina-Bildschirm</translation>
    </message>
    <message>
        <source>iPad Retina Screen</source>
        <translation>iPad-Retina-Bildschirm</translation>
    </message>
    <message>
        <source>iPhone Screen</source>
        <translation>iPhone-Bildschirm</translation>
    </message>
    <message>
        <source>iPad Screen</source>
        <translation>iPad-Bildschirm</translation>
    </message>
    <message>
        <source>4&quot; x 6&quot; Postcard</source>
        <translation>4&quot; x 6&quot; Postkarte</translation>
    </message>
    <message>
        <source>20&quot; x 30&quot; Poster</source>
        <translation>20&quot; x 30&quot; Poster</translation>
    </message>
    <message>
        <source>Custom page...</source>
        <translation>Eigene Seite...</translation>
    </message>
    <message>
        <source>Custom (%1) ...</source>
        <translation>Eigene (%1) ...</translation>
    </message>
</context>
<context>
    <name>PhotoDropSceneItem</name>
    <message>
        <source>Bring to Front</source>
        <translation>In den Vordergrund</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>Eine Ebene nach vorne</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>Eine Ebene nach hinten</translation>
    </message>
    <message>
        <source>Send to Back</source>
        <translation>In den Hintergrund</translation>
    </message>
</context>
<context>
    <name>PhotoDropTheme</name>
    <message>
        <source>Sending to Back</source>
        <translation>In den Hintergrund stellen</translation>
    </message>
    <message>
        <source>Bringing to Front</source>
        <translation>In den Vordergrund stellen</translation>
    </message>
    <message>
        <source>Sending Backward</source>
        <translation>Eine Ebene nach hinten stellen</translation>
    </message>
    <message>
        <source>Bringing Forward</source>
        <translation>Eine Ebene nach vorne stellen</translation>
    </message>
    <message>
        <source>Randomizing</source>
        <translation>Zufällig verteilen</translation>
    </message>
</context>
<context>
    <name>PhotoDropThemePropertiesWidget</name>
    <message>
        <source>Arrange</source>
        <translation>Anordnen</translation>
    </message>
    <message>
        <source>Randomize</source>
        <translation>Zufällig verteilen</translation>
    </message>
</context>
<context>
    <name>PhotoGridControlWidget</name>
    <message>
        <source>Arrange</source>
        <translation>Anordnen</translation>
    </message>
    <message>
        <source>Spacing:</source>
        <translation>Abstand:</translation>
    </message>
    <message>
        <source>Rearrange</source>
        <translation>Neu anordnen</translation>
    </message>
</context>
<context>
    <name>PhotoGridTheme</name>
    <message>
        <source>Changing spacing</source>
        <translation>Abstand ändern</translation>
    </message>
    <message>
        <source>Changing minimum image size</source>
        <translation>Minimale Bildgröße ändern</translation>
    </message>
    <message>
        <source>Exchanging images</source>
        <translation>Bilder tauschen</translation>
    </message>
    <message>
        <source>Placing image</source>
        <translation>Bild platzieren</translation>
    </message>
    <message>
        <source>Rearrange</source>
        <translation>Neu anordnen</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Changing image source address</source>
        <translation>Bildquelle ändern</translation>
    </message>
    <message>
        <source>object</source>
        <translation>Objekt</translation>
    </message>
    <message>
        <source>Scaling %1</source>
        <translation>%1 skalieren</translation>
    </message>
    <message>
        <source>Moving %1</source>
        <translation>%1 verschieben</translation>
    </message>
    <message>
        <source>Changing %1</source>
        <translation>%1 ändern</translation>
    </message>
    <message>
        <source>Rotating %1</source>
        <translation>%1 drehen</translation>
    </message>
    <message>
        <source>px</source>
        <translation>px</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>%1 Square</source>
        <translation>%1 quadratisch</translation>
    </message>
    <message>
        <source>Photo Drop</source>
        <translation>Photo Drop</translation>
    </message>
    <message>
        <source>Mosaic</source>
        <translation>Mosaik</translation>
    </message>
    <message>
        <source>Arranging items</source>
        <translation>Objekte anordnen</translation>
    </message>
</context>
<context>
    <name>RecentsMenu</name>
    <message>
        <source>Open &amp;recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>&amp;Clear menu</source>
        <translation>Menü &amp;leeren</translation>
    </message>
</context>
<context>
    <name>ShadowControlWidget</name>
    <message>
        <source>Shadows</source>
        <translation>Schatten</translation>
    </message>
    <message>
        <source>Enable shadows</source>
        <translation>Schatten einschalten</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Farbe:</translation>
    </message>
    <message>
        <source>Angle:</source>
        <translation>Winkel:</translation>
    </message>
    <message>
        <source>Distance:</source>
        <translation>Abstand:</translation>
    </message>
    <message>
        <source>Blur radius:</source>
        <translation>Weichzeichnung:</translation>
    </message>
    <message>
        <source>Single shadow</source>
        <translation>Einzelschatten</translation>
    </message>
</context>
<context>
    <name>ShadowProperties</name>
    <message>
        <source>Enabling shadows</source>
        <translation>Schatten einschalten</translation>
    </message>
    <message>
        <source>Disabling shadows</source>
        <translation>Schatten ausschalten</translation>
    </message>
    <message>
        <source>Changing shadow blur radius</source>
        <translation>Weichzeichnung des Schattens ändern</translation>
    </message>
    <message>
        <source>Changing shadow color</source>
        <translation>Schattenfarbe ändern</translation>
    </message>
    <message>
        <source>Changing shadow angle</source>
        <translation>Schattenwinkel ändern</translation>
    </message>
    <message>
        <source>Changing shadow distance</source>
        <translation>Schattenabstand ändern</translation>
    </message>
    <message>
        <source>Changing single shadow</source>
        <translation>Einzelschatten ändern</translation>
    </message>
    <message>
        <source>Changing shadow offset</source>
        <translation>Schattenversatz ändern</translation>
    </message>
</context>
<context>
    <name>TemplatesDialog</name>
    <message>
        <source>Select theme to create collage</source>
        <translation>Thema für die neue Collage wählen</translation>
    </message>
    <message>
        <source>Page size:</source>
        <translation>Seitengröße:</translation>
    </message>
</context>
<context>
    <name>Theme</name>
    <message>
        <source>Reseting layout</source>
        <translation>Anordnung zurücksetzen</translation>
    </message>
</context>
<context>
    <name>UpdateChecker</name>
    <message>
        <source>Too many redirects</source>
        <translation>Zu viele Weiterleitungen</translation>
    </message>
    <message>
        <source>Redirect to an unsupported address</source>
        <translation>Weiterleitung an eine nicht unterstützte Adresse</translation>
    </message>
    <message>
        <source>Can&apos;t check for update: </source>
        <translation>Suche nach Aktualisierungen nicht möglich: </translation>
    </message>
    <message>
        <source>Failed to parse version information data.</source>
        <comment>Updater error message</comment>
        <translation>Die Versionsinformationen konnten nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Can&apos;t open file: %1</source>
        <translation>Die Datei kann nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>The download is larger than announced</source>
        <translation>Der Download ist größer als angekündigt</translation>
    </message>
    <message>
        <source>Can&apos;t get update: %1</source>
        <translation>Die Aktualisierung kann nicht geladen werden: %1</translation>
    </message>
    <message>
        <source>The download is empty</source>
        <translation>Der Download ist leer</translation>
    </message>
    <message>
        <source>Can&apos;t install update</source>
        <comment>Updater error message</comment>
        <translation>Die Aktualisierung kann nicht installiert werden</translation>
    </message>
    <message>
        <source>The update feed is too large</source>
        <translation>Die Aktualisierungsliste ist zu groß</translation>
    </message>
    <message>
        <source>The server stopped sending</source>
        <translation>Der Server sendet nicht mehr</translation>
    </message>
</context>
<context>
    <name>UpdateDialog</name>
    <message>
        <source>Update available!</source>
        <translation>Aktualisierung verfügbar!</translation>
    </message>
    <message>
        <source>A new version of &lt;b&gt;%appName&lt;/b&gt; is available!</source>
        <translation>Eine neue Version von &lt;b&gt;%appName&lt;/b&gt; ist verfügbar!</translation>
    </message>
    <message>
        <source>%appName &lt;b&gt;%newVersion&lt;/b&gt; is available - you have &lt;b&gt;%oldVersion&lt;/b&gt;. Would you like to download it now?</source>
        <translation>%appName &lt;b&gt;%newVersion&lt;/b&gt; ist verfügbar – Sie haben &lt;b&gt;%oldVersion&lt;/b&gt;. Möchten Sie die neue Version jetzt laden?</translation>
    </message>
    <message>
        <source>Release notes:</source>
        <translation>Versionshinweise:</translation>
    </message>
    <message>
        <source>Skip this version</source>
        <translation>Diese Version überspringen</translation>
    </message>
    <message>
        <source>Remind later</source>
        <translation>Später erinnern</translation>
    </message>
    <message>
        <source>Install update</source>
        <translation>Aktualisierung installieren</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Failed to update</source>
        <translation>Aktualisierung fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>WelcomeDialog</name>
    <message>
        <source>Welcome!</source>
        <translation>Willkommen!</translation>
    </message>
    <message>
        <source>Welcome to Montavio!</source>
        <translation>Willkommen bei Montavio!</translation>
    </message>
    <message>
        <source>(Version %1)</source>
        <translation>(Version %1)</translation>
    </message>
    <message>
        <source>New collage</source>
        <translation>Neue Collage</translation>
    </message>
    <message>
        <source>Create new collage project from template library</source>
        <translation>Neues Collage-Projekt aus der Vorlagenbibliothek erstellen</translation>
    </message>
    <message>
        <source>Open collage</source>
        <translation>Collage öffnen</translation>
    </message>
    <message>
        <source>Start editing existing collage</source>
        <translation>Eine vorhandene Collage bearbeiten</translation>
    </message>
    <message>
        <source>Go to Brevantis</source>
        <translation>Zu Brevantis</translation>
    </message>
    <message>
        <source>Visit developer&apos;s website</source>
        <translation>Die Website des Entwicklers besuchen</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <source>Recents</source>
        <translation>Zuletzt verwendet</translation>
    </message>
    <message>
        <source>Show this window when Montavio launches</source>
        <translation>Dieses Fenster beim Start von Montavio anzeigen</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
</context>
</TS>
