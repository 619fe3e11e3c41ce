<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>BuildWords</name>
    <message numerus="yes">
        <source>Skipped %n folders that could not be read</source>
        <translation>
            <numerusform>Skipped %n folder that could not be read</numerusform>
            <numerusform>Skipped %n folders that could not be read</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Left out %n folders already listed under another path</source>
        <translation>
            <numerusform>Left out %n folder already listed under another path</numerusform>
            <numerusform>Left out %n folders already listed under another path</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Left out %n names that cannot be list lines</source>
        <translation>
            <numerusform>Left out %n name that cannot be a list line</numerusform>
            <numerusform>Left out %n names that cannot be list lines</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Left out %n files whose paths are too long to open</source>
        <translation>
            <numerusform>Left out %n file whose path is too long to open</numerusform>
            <numerusform>Left out %n files whose paths are too long to open</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Left out %n folders by their names</source>
        <translation>
            <numerusform>Left out %n folder by its name</numerusform>
            <numerusform>Left out %n folders by their names</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files had no date taken: placed by their modification times</source>
        <translation>
            <numerusform>%n file had no date taken: placed by its modification time</numerusform>
            <numerusform>%n files had no date taken: placed by their modification times</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files had no date at all: placed last</source>
        <translation>
            <numerusform>%n file had no date at all: placed last</numerusform>
            <numerusform>%n files had no date at all: placed last</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Left out %n folders whose names are among the folders to leave out: they were neither listed nor entered.</source>
        <translation>
            <numerusform>Left out %n folder whose name is among the folders to leave out: it was neither listed nor entered.</numerusform>
            <numerusform>Left out %n folders whose names are among the folders to leave out: they were neither listed nor entered.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message numerus="yes">
        <source>%1 will skip %n lines that are not pictures.</source>
        <translation>
            <numerusform>%1 will skip %n line that is not a picture.</numerusform>
            <numerusform>%1 will skip %n lines that are not pictures.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n players open</source>
        <translation>
            <numerusform>%n player open</numerusform>
            <numerusform>%n players open</numerusform>
        </translation>
    </message>
</context>
</TS>
