#!/usr/bin/env python3
"""Writes the ZIP fixtures of the import tests into this folder (run it here: python3 make_zips.py).

order.pptx      slide entries stored in the order 10, 2, 1, then slideA.xml and a slide's .rels
prefixes.pptx   pandoc.pptx with the slides' namespace prefixes renamed (p -> pml, a -> dml, r -> rel)
bomb.pptx       a slide entry of 40 MiB of blanks (about 40 KiB packed)
liar.pptx       a slide entry whose directory claims more bytes than the entry holds
moved.pptx      pandoc.pptx with its slides moved in the presentation: the deck shows slide 3, 1, 4, 2
broken.pptx     moved.pptx with one entry of the slide list naming no relationship
bomb.docx       word/document.xml of 40 MiB
"""
import re
import struct
import zipfile

P = 'http://schemas.openxmlformats.org/presentationml/2006/main'
A = 'http://schemas.openxmlformats.org/drawingml/2006/main'
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'


def slide(title):
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<p:sld xmlns:a="{A}" xmlns:r="{R}" xmlns:p="{P}"><p:cSld><p:spTree>'
            f'<p:sp><p:nvSpPr><p:cNvPr id="2" name="Title"/><p:cNvSpPr/>'
            f'<p:nvPr><p:ph type="title"/></p:nvPr></p:nvSpPr><p:spPr/>'
            f'<p:txBody><a:bodyPr/><a:p><a:r><a:rPr lang="en-US"/><a:t>{title}</a:t></a:r></a:p>'
            f'</p:txBody></p:sp></p:spTree></p:cSld></p:sld>')


def write_order():
    with zipfile.ZipFile('order.pptx', 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml', '<?xml version="1.0"?><Types/>')
        z.writestr('ppt/slides/slide10.xml', slide('Ten'))
        z.writestr('ppt/slides/slide2.xml', slide('Two'))
        z.writestr('ppt/slides/slide1.xml', slide('One'))
        z.writestr('ppt/slides/slideA.xml', slide('Letter'))
        z.writestr('ppt/slides/_rels/slide1.xml.rels', slide('Relations'))


def write_prefixes():
    renames = {'p': 'pml', 'a': 'dml', 'r': 'rel'}

    def rename(xml):
        xml = re.sub(r'xmlns:(p|a|r)=', lambda m: f'xmlns:{renames[m.group(1)]}=', xml)
        return re.sub(r'(</?|\s)(p|a|r):', lambda m: m.group(1) + renames[m.group(2)] + ':', xml)

    with zipfile.ZipFile('pandoc.pptx') as source, \
            zipfile.ZipFile('prefixes.pptx', 'w', zipfile.ZIP_DEFLATED) as z:
        for info in source.infolist():
            data = source.read(info)
            if re.fullmatch(r'ppt/slides/slide\d+\.xml', info.filename):
                data = rename(data.decode('utf-8')).encode('utf-8')
                if b'<pml:sld' not in data:
                    raise SystemExit('renaming failed')
            z.writestr(info.filename, data)


def write_bombs():
    big = b' ' * (40 * 1024 * 1024)
    with zipfile.ZipFile('bomb.pptx', 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr('ppt/slides/slide1.xml', slide('Small'))
        z.writestr('ppt/slides/slide2.xml', big)
    with zipfile.ZipFile('bomb.docx', 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr('word/document.xml', big)


def write_liar():
    # A stored entry of 100 bytes whose local header and central directory claim 1,000,000.
    body = slide('Liar').encode('utf-8')
    with zipfile.ZipFile('liar.pptx', 'w', zipfile.ZIP_STORED) as z:
        z.writestr('ppt/slides/slide1.xml', body)
    data = bytearray(open('liar.pptx', 'rb').read())
    claim = 1000000
    local = data.find(b'PK\x03\x04')
    struct.pack_into('<I', data, local + 22, claim)  # uncompressed size
    central = data.find(b'PK\x01\x02')
    struct.pack_into('<I', data, central + 24, claim)
    open('liar.pptx', 'wb').write(bytes(data))


def write_moved():
    def moved(xml, first_id):
        order = [first_id, 'rId2', 'rId5', 'rId3']
        ids = ''.join(f'<p:sldId id="{256 + i}" r:id="{r}" />' for i, r in enumerate(order))
        return re.sub(r'<p:sldIdLst>.*</p:sldIdLst>', f'<p:sldIdLst>{ids}</p:sldIdLst>', xml)

    for name, first_id in (('moved.pptx', 'rId4'), ('broken.pptx', 'rId99')):
        with zipfile.ZipFile('pandoc.pptx') as source, \
                zipfile.ZipFile(name, 'w', zipfile.ZIP_DEFLATED) as z:
            for info in source.infolist():
                data = source.read(info)
                if info.filename == 'ppt/presentation.xml':
                    data = moved(data.decode('utf-8'), first_id).encode('utf-8')
                z.writestr(info, data)


write_order()
write_prefixes()
write_bombs()
write_liar()
write_moved()
