#!/usr/bin/env python3
"""Writes the sample statement files of this folder (deterministic; run from anywhere)."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def record(length, fields):
    """fields: (1-based position, width, value); numbers are zero-filled on the left."""
    line = [' '] * length
    for pos, width, value in fields:
        text = str(value).zfill(width) if isinstance(value, int) else str(value).ljust(width)
        assert len(text) == width, (pos, width, value)
        line[pos - 1:pos - 1 + width] = text
    return ''.join(line)


# (day, cents, 'C'/'D', description, document)
MOVES = [
    (1, 150000, 'C', 'DEPOSITO EM DINHEIRO', 1001),
    (1, 1290, 'D', 'TARIFA BANCARIA', 1002),
    (2, 35075, 'C', 'PIX RECEBIDO ANA', 1003),
    (2, 48210, 'D', 'PAGAMENTO BOLETO 77', 1004),
    (3, 2500, 'D', 'TARIFA BANCARIA', 1005),
    (3, 12000, 'C', 'PIX RECEBIDO BRUNO', 1006),
    (4, 99990, 'D', 'PAGAMENTO BOLETO 78', 1007),
    (4, 4321, 'C', 'ESTORNO DIVERSO', 1008),
    (5, 20000, 'C', 'DEPOSITO EM DINHEIRO', 1009),
    (5, 15000, 'C', 'PIX RECEBIDO CARLA', 1010),
]
OPENING = 250000
DEBITS = sum(m[1] for m in MOVES if m[2] == 'D')
CREDITS = sum(m[1] for m in MOVES if m[2] == 'C')


def cnab(path, bank, agency, agency_digit, account, account_digit, desc_pos, desc_width,
         doc_pos, doc_width):
    lines = [record(240, [(1, 3, bank), (4, 4, 0), (8, 1, '0'), (103, 30, 'BANCO DEMO'),
                          (143, 1, '2'), (144, 8, '05122026')])]
    lines.append(record(240, [(1, 3, bank), (4, 4, 1), (8, 1, '1'), (9, 1, 'E'),
                              (53, 5, agency), (58, 1, agency_digit), (59, 12, account),
                              (71, 1, account_digit), (73, 30, 'COMERCIAL AURORA LTDA'),
                              (143, 8, '01122026'), (151, 18, OPENING), (169, 1, 'C')]))
    for n, (day, cents, kind, desc, doc) in enumerate(MOVES, start=1):
        lines.append(record(240, [(1, 3, bank), (4, 4, 1), (8, 1, '3'), (9, 5, n),
                                  (14, 1, 'E'), (53, 5, agency), (58, 1, agency_digit),
                                  (59, 12, account), (71, 1, account_digit),
                                  (143, 8, '%02d122026' % day), (151, 18, cents),
                                  (169, 1, kind), (desc_pos, desc_width, desc),
                                  (doc_pos, doc_width, doc)]))
    lines.append(record(240, [(1, 3, bank), (4, 4, 1), (8, 1, '5'),
                              (18, 6, len(MOVES) + 2), (177, 18, DEBITS), (195, 18, CREDITS)]))
    lines.append(record(240, [(1, 3, bank), (4, 4, 9999), (8, 1, '9'), (18, 6, 1),
                              (24, 6, len(MOVES) + 4)]))
    write(path, lines)


def txt(path):
    lines = [record(200, [(1, 1, '1'), (2, 30, 'COMERCIAL AURORA LTDA'),
                          (87, 18, OPENING), (105, 1, 'C')])]
    for day, cents, kind, desc, doc in MOVES:
        # The document of the deposits travels in the alternative field at 195.
        at75, at195 = (0, doc) if desc.startswith('DEPOSITO') else (doc, 0)
        lines.append(record(200, [(1, 1, '2'), (18, 3, 432), (21, 1, '1'), (22, 19, 55555),
                                  (41, 1, '5'), (43, 3, 201 if kind == 'C' else 101),
                                  (50, 25, desc), (75, 6, at75), (81, 6, '%02d1226' % day),
                                  (87, 18, cents), (192, 3, 341), (195, 6, at195)]))
    write(path, lines)


def write(path, lines, eol='\r\n'):
    with open(os.path.join(HERE, path), 'w', encoding='cp1252', newline='') as f:
        f.write(eol.join(lines) + eol)


def money(cents):
    return '%s%d.%02d' % ('-' if cents < 0 else '', abs(cents) // 100, abs(cents) % 100)


def ofx(path, bank, acctid, memo_of, moves):
    out = ['OFXHEADER:100', 'DATA:OFXSGML', 'VERSION:102', 'SECURITY:NONE',
           'ENCODING:USASCII', 'CHARSET:1252', 'COMPRESSION:NONE', 'OLDFILEUID:NONE',
           'NEWFILEUID:NONE', '', '<OFX>', '<SIGNONMSGSRSV1>', '<SONRS>', '<STATUS>',
           '<CODE>0', '<SEVERITY>INFO', '</STATUS>', '<DTSERVER>20261205120000[-3:BRT]',
           '<LANGUAGE>POR', '</SONRS>', '</SIGNONMSGSRSV1>', '<BANKMSGSRSV1>', '<STMTTRNRS>',
           '<TRNUID>1', '<STATUS>', '<CODE>0', '<SEVERITY>INFO', '</STATUS>', '<STMTRS>',
           '<CURDEF>BRL', '<BANKACCTFROM>', '<BANKID>%s' % bank, acctid,
           '<ACCTTYPE>CHECKING', '</BANKACCTFROM>', '<BANKTRANLIST>',
           '<DTSTART>20261201120000[-3:BRT]', '<DTEND>20261205120000[-3:BRT]']
    final = OPENING + sum(m[1] if m[2] == 'C' else -m[1] for m in moves)
    for n, (day, cents, kind, desc, doc) in enumerate(moves, start=1):
        out += ['<STMTTRN>', '<TRNTYPE>%s' % ('CREDIT' if kind == 'C' else 'DEBIT'),
                '<DTPOSTED>202612%02d120000[-3:BRT]' % day,
                '<TRNAMT>%s' % money(cents if kind == 'C' else -cents),
                '<FITID>%s%04d' % (bank, n)]
        if desc.startswith('PAGAMENTO'):
            out.append('<CHECKNUM>%d' % doc)
        out += [memo_of(desc, doc), '</STMTTRN>']
    out += ['</BANKTRANLIST>', '<LEDGERBAL>', '<BALAMT>%s' % money(final),
            '<DTASOF>20261205120000[-3:BRT]', '</LEDGERBAL>', '</STMTRS>', '</STMTTRNRS>',
            '</BANKMSGSRSV1>', '</OFX>']
    write(path, out)


def main():
    cnab('febraban_001.ret', 1, 1234, '5', 12345, '6', 181, 21, 202, 39)
    cnab('bradesco_237.ret', 237, 2345, '0', 67890, '1', 177, 25, 212, 10)
    # Sofisa stages the digit positions as read, and a blank does not match an agency
    # registered without a digit; the bank writes "0" there.
    cnab('sofisa_637.ret', 637, 1, '0', 98765, '0', 177, 25, 202, 10)
    txt('extrato_341.txt')
    ofx('extrato_748.ofx', '748', '<ACCTID>123456-7', lambda desc, doc: '<MEMO>%s' % desc,
        [MOVES[i] for i in (0, 1, 2, 6, 7)])
    # This bank's MEMO line has no closing tag and carries a reference after a 12-character
    # description (the account's memo end position is 20).
    ofx('extrato_341_mascara.ofx', '341', '<ACCTID>4321777770</ACCTID>',
        lambda desc, doc: '<MEMO>%-12.12s  REF%06d' % (desc, doc),
        [MOVES[i] for i in (2, 3, 5, 6, 7)])


if __name__ == '__main__':
    main()
