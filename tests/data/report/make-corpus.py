#!/usr/bin/env python3
"""Makes the word-processor-written RTF of the print corpus and of the demo
handover templates from their sources (odt/*.fodt, scripts/demo/vzory) with
LibreOffice Writer. Run from this folder; the outputs are committed, so the
tests never need LibreOffice.

LibreOffice 7.4 shows a table's heading rows repeated but does not write
\\trhdr for them; the rows a word processor writes as heading rows get the
word here (the first row of the first table of the files in HEADING)."""
import os, re, shutil, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.normpath(os.path.join(HERE, '..', '..', '..', 'scripts', 'demo'))
CORPUS = ['zlom-strany', 'prazdny-koniec', 'hlavicka-tabulky', 'odstup-v-bunke', 'styl-odseku', 'tabulatory', 'zoznamy', 'zlucene-bunky', 'list-s-tabulkou']
TEMPLATES = ['hromadny_preberaci_protokol_vzor', 'jednotlivy_preberaci_protokol_vzor']
HEADING = {'hlavicka-tabulky', 'hromadny_preberaci_protokol_vzor'}

def convert(src, dst_dir, name):
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(['soffice', '--headless', '-env:UserInstallation=file://' + tmp + '/profile',
                        '--convert-to', 'rtf', '--outdir', tmp, src], check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(tmp, name + '.rtf'), 'rb') as f:
            rtf = f.read()
    # The files carry no name of the program that wrote them.
    rtf = re.sub(rb'\{\\\*\\generator [^}]*\}', b'', rtf)
    if name in HEADING:
        at = rtf.index(b'\\trowd') + len(b'\\trowd')
        rtf = rtf[:at] + b'\\trhdr' + rtf[at:]
    with open(os.path.join(dst_dir, name + '.rtf'), 'wb') as f:
        f.write(rtf)

if shutil.which('soffice') is None:
    sys.exit('soffice (LibreOffice Writer) is needed to make the corpus')
for name in CORPUS:
    convert(os.path.join(HERE, 'odt', name + '.fodt'), HERE, name)
for name in TEMPLATES:
    convert(os.path.join(DEMO, 'vzory', name + '.fodt'), DEMO, name)
