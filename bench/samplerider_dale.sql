-- SAMPLE DATA, written for this project: not the insurer's product model.
-- A third rider of the sample line for the validate-and-calculate benchmark, whose quote
-- gives every benefit three riders: the duplicate-rider rule allows a rider only once
-- per benefit and a waiver only once per insured life, and DALF and WBOL are the sample
-- line's only riders. "DALE", a functional-impairment disability rider, is product 7
-- (Namibia 57): a copy of DALF's rows under its own sequence numbers (100 x product +
-- column, so 7xx and 57xx), its own code rows and a place in WDLS's rider list. The
-- benchmark runs this file on its own copy of the product model; it is not shipped.

-- The product rows: every sequence column moved from DALF's numbers to DALE's.
CREATE TEMP TABLE dale_product AS SELECT * FROM fpdprdrlpf WHERE prdtabcde = 'DALF';
UPDATE dale_product SET prdtabcde = 'DALE',
    prdagersq = CASE WHEN prdagersq > 0 THEN prdagersq + 500 ELSE prdagersq END,
    prdcovrsq = CASE WHEN prdcovrsq > 0 THEN prdcovrsq + 500 ELSE prdcovrsq END,
    prdgrowsq = CASE WHEN prdgrowsq > 0 THEN prdgrowsq + 500 ELSE prdgrowsq END,
    prdcgrseq = CASE WHEN prdcgrseq > 0 THEN prdcgrseq + 500 ELSE prdcgrseq END,
    prdppaysq = CASE WHEN prdppaysq > 0 THEN prdppaysq + 500 ELSE prdppaysq END,
    prdcrolsq = CASE WHEN prdcrolsq > 0 THEN prdcrolsq + 500 ELSE prdcrolsq END,
    prdwtgpsq = CASE WHEN prdwtgpsq > 0 THEN prdwtgpsq + 500 ELSE prdwtgpsq END,
    prdedscsq = CASE WHEN prdedscsq > 0 THEN prdedscsq + 500 ELSE prdedscsq END,
    prdpytmsq = CASE WHEN prdpytmsq > 0 THEN prdpytmsq + 500 ELSE prdpytmsq END,
    prdsuvseq = CASE WHEN prdsuvseq > 0 THEN prdsuvseq + 500 ELSE prdsuvseq END,
    prdprdrid = CASE WHEN prdprdrid > 0 THEN prdprdrid + 500 ELSE prdprdrid END,
    prdridrid = CASE WHEN prdridrid > 0 THEN prdridrid + 500 ELSE prdridrid END,
    prdprdprd = CASE WHEN prdprdprd > 0 THEN prdprdprd + 500 ELSE prdprdprd END,
    prdichseq = CASE WHEN prdichseq > 0 THEN prdichseq + 500 ELSE prdichseq END,
    prdincdsq = CASE WHEN prdincdsq > 0 THEN prdincdsq + 500 ELSE prdincdsq END,
    prdmlsseq = CASE WHEN prdmlsseq > 0 THEN prdmlsseq + 500 ELSE prdmlsseq END,
    prdprofsq = CASE WHEN prdprofsq > 0 THEN prdprofsq + 500 ELSE prdprofsq END,
    prdcomlsq = CASE WHEN prdcomlsq > 0 THEN prdcomlsq + 500 ELSE prdcomlsq END,
    prdstdusq = CASE WHEN prdstdusq > 0 THEN prdstdusq + 500 ELSE prdstdusq END,
    prduwexsq = CASE WHEN prduwexsq > 0 THEN prduwexsq + 500 ELSE prduwexsq END,
    prdclexsq = CASE WHEN prdclexsq > 0 THEN prdclexsq + 500 ELSE prdclexsq END,
    prdcontsq = CASE WHEN prdcontsq > 0 THEN prdcontsq + 500 ELSE prdcontsq END,
    prdlapssq = CASE WHEN prdlapssq > 0 THEN prdlapssq + 500 ELSE prdlapssq END,
    prdfixpsq = CASE WHEN prdfixpsq > 0 THEN prdfixpsq + 500 ELSE prdfixpsq END,
    prddichsq = CASE WHEN prddichsq > 0 THEN prddichsq + 500 ELSE prddichsq END,
    prdsplfsq = CASE WHEN prdsplfsq > 0 THEN prdsplfsq + 500 ELSE prdsplfsq END,
    prdbasdsq = CASE WHEN prdbasdsq > 0 THEN prdbasdsq + 500 ELSE prdbasdsq END,
    prdaiddsq = CASE WHEN prdaiddsq > 0 THEN prdaiddsq + 500 ELSE prdaiddsq END,
    prdphbosq = CASE WHEN prdphbosq > 0 THEN prdphbosq + 500 ELSE prdphbosq END,
    prdfupseq = CASE WHEN prdfupseq > 0 THEN prdfupseq + 500 ELSE prdfupseq END,
    prdtrpseq = CASE WHEN prdtrpseq > 0 THEN prdtrpseq + 500 ELSE prdtrpseq END,
    prdacclsq = CASE WHEN prdacclsq > 0 THEN prdacclsq + 500 ELSE prdacclsq END,
    prdbdfseq = CASE WHEN prdbdfseq > 0 THEN prdbdfseq + 500 ELSE prdbdfseq END,
    prdincrsq = CASE WHEN prdincrsq > 0 THEN prdincrsq + 500 ELSE prdincrsq END,
    prdloarsq = CASE WHEN prdloarsq > 0 THEN prdloarsq + 500 ELSE prdloarsq END,
    prdlodseq = CASE WHEN prdlodseq > 0 THEN prdlodseq + 500 ELSE prdlodseq END,
    prdipfseq = CASE WHEN prdipfseq > 0 THEN prdipfseq + 500 ELSE prdipfseq END,
    prdtrvdsq = CASE WHEN prdtrvdsq > 0 THEN prdtrvdsq + 500 ELSE prdtrvdsq END,
    prdaccdsq = CASE WHEN prdaccdsq > 0 THEN prdaccdsq + 500 ELSE prdaccdsq END,
    prdmardsq = CASE WHEN prdmardsq > 0 THEN prdmardsq + 500 ELSE prdmardsq END,
    prdadissq = CASE WHEN prdadissq > 0 THEN prdadissq + 500 ELSE prdadissq END,
    prdmxdisq = CASE WHEN prdmxdisq > 0 THEN prdmxdisq + 500 ELSE prdmxdisq END,
    prdodlseq = CASE WHEN prdodlseq > 0 THEN prdodlseq + 500 ELSE prdodlseq END,
    prdfcopsq = CASE WHEN prdfcopsq > 0 THEN prdfcopsq + 500 ELSE prdfcopsq END,
    prdgenasq = CASE WHEN prdgenasq > 0 THEN prdgenasq + 500 ELSE prdgenasq END,
    prdqxadsq = CASE WHEN prdqxadsq > 0 THEN prdqxadsq + 500 ELSE prdqxadsq END,
    prdsmkasq = CASE WHEN prdsmkasq > 0 THEN prdsmkasq + 500 ELSE prdsmkasq END,
    prdpintsq = CASE WHEN prdpintsq > 0 THEN prdpintsq + 500 ELSE prdpintsq END,
    prdguarsq = CASE WHEN prdguarsq > 0 THEN prdguarsq + 500 ELSE prdguarsq END,
    prdfixfsq = CASE WHEN prdfixfsq > 0 THEN prdfixfsq + 500 ELSE prdfixfsq END,
    prdvarfsq = CASE WHEN prdvarfsq > 0 THEN prdvarfsq + 500 ELSE prdvarfsq END,
    prdadmfsq = CASE WHEN prdadmfsq > 0 THEN prdadmfsq + 500 ELSE prdadmfsq END,
    prdocvrsq = CASE WHEN prdocvrsq > 0 THEN prdocvrsq + 500 ELSE prdocvrsq END,
    prdfpsseq = CASE WHEN prdfpsseq > 0 THEN prdfpsseq + 500 ELSE prdfpsseq END,
    prdropseq = CASE WHEN prdropseq > 0 THEN prdropseq + 500 ELSE prdropseq END;
INSERT INTO fpdprdrlpf SELECT * FROM dale_product;
DROP TABLE dale_product;

-- The rows the product's sequence numbers key (DALF: 201-255, Namibia 5201-5255).
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdagerupf WHERE ageseqnce BETWEEN 201 AND 255 OR ageseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET ageseqnce = ageseqnce + 500;
INSERT INTO fpdagerupf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdgrrulpf WHERE gruseqnce BETWEEN 201 AND 255 OR gruseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET gruseqnce = gruseqnce + 500;
INSERT INTO fpdgrrulpf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdcoverpf WHERE cvrseqnce BETWEEN 201 AND 255 OR cvrseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET cvrseqnce = cvrseqnce + 500;
INSERT INTO fpdcoverpf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdpmtrupf WHERE pmrseqnce BETWEEN 201 AND 255 OR pmrseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET pmrseqnce = pmrseqnce + 500;
INSERT INTO fpdpmtrupf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpddescpf WHERE pddseqnum BETWEEN 201 AND 255 OR pddseqnum BETWEEN 5201 AND 5255;
UPDATE dale_rows SET pddseqnum = pddseqnum + 500;
INSERT INTO fpddescpf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdwtgrupf WHERE wtgseqnce BETWEEN 201 AND 255 OR wtgseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET wtgseqnce = wtgseqnce + 500;
INSERT INTO fpdwtgrupf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdritorpf WHERE rtrseqnce BETWEEN 201 AND 255 OR rtrseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET rtrseqnce = rtrseqnce + 500;
INSERT INTO fpdritorpf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdmargipf WHERE marseqnce BETWEEN 201 AND 255 OR marseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET marseqnce = marseqnce + 500;
INSERT INTO fpdmargipf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdxqexppf WHERE qexseqnce BETWEEN 201 AND 255 OR qexseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET qexseqnce = qexseqnce + 500;
INSERT INTO fpdxqexppf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdbasdtpf WHERE basseqnce BETWEEN 201 AND 255 OR basseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET basseqnce = basseqnce + 500;
INSERT INTO fpdbasdtpf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdaidstpf WHERE aidseqnce BETWEEN 201 AND 255 OR aidseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET aidseqnce = aidseqnce + 500;
INSERT INTO fpdaidstpf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdacctrpf WHERE accseqnce BETWEEN 201 AND 255 OR accseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET accseqnce = accseqnce + 500;
INSERT INTO fpdacctrpf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdbasdspf WHERE bdfseqnce BETWEEN 201 AND 255 OR bdfseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET bdfseqnce = bdfseqnce + 500;
INSERT INTO fpdbasdspf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdpfunfpf WHERE pfuseqnce BETWEEN 201 AND 255 OR pfuseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET pfuseqnce = pfuseqnce + 500;
INSERT INTO fpdpfunfpf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdloarupf WHERE loaseqnce BETWEEN 201 AND 255 OR loaseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET loaseqnce = loaseqnce + 500;
INSERT INTO fpdloarupf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdlodfcpf WHERE lofseqnce BETWEEN 201 AND 255 OR lofseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET lofseqnce = lofseqnce + 500;
INSERT INTO fpdlodfcpf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdtmdispf WHERE tdsadissq BETWEEN 201 AND 255 OR tdsadissq BETWEEN 5201 AND 5255;
UPDATE dale_rows SET tdsadissq = tdsadissq + 500;
INSERT INTO fpdtmdispf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdocdispf WHERE odlseqnce BETWEEN 201 AND 255 OR odlseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET odlseqnce = odlseqnce + 500;
INSERT INTO fpdocdispf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdqxadjpf WHERE qxaseqnce BETWEEN 201 AND 255 OR qxaseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET qxaseqnce = qxaseqnce + 500;
INSERT INTO fpdqxadjpf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdsmkadpf WHERE smkseqnce BETWEEN 201 AND 255 OR smkseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET smkseqnce = smkseqnce + 500;
INSERT INTO fpdsmkadpf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdguainpf WHERE guaseqnce BETWEEN 201 AND 255 OR guaseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET guaseqnce = guaseqnce + 500;
INSERT INTO fpdguainpf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdfixbfpf WHERE fblseqnce BETWEEN 201 AND 255 OR fblseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET fblseqnce = fblseqnce + 500;
INSERT INTO fpdfixbfpf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdvarbfpf WHERE vblseqnce BETWEEN 201 AND 255 OR vblseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET vblseqnce = vblseqnce + 500;
INSERT INTO fpdvarbfpf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdocvrupf WHERE rocseqnce BETWEEN 201 AND 255 OR rocseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET rocseqnce = rocseqnce + 500;
INSERT INTO fpdocvrupf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdmaxdspf WHERE madseqnce BETWEEN 201 AND 255 OR madseqnce BETWEEN 5201 AND 5255;
UPDATE dale_rows SET madseqnce = madseqnce + 500;
INSERT INTO fpdmaxdspf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdfubprpf WHERE fubfubseq BETWEEN 201 AND 255 OR fubfubseq BETWEEN 5201 AND 5255;
UPDATE dale_rows SET fubfubseq = fubfubseq + 500;
INSERT INTO fpdfubprpf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdroppdpf WHERE ropropseq BETWEEN 201 AND 255 OR ropropseq BETWEEN 5201 AND 5255;
UPDATE dale_rows SET ropropseq = ropropseq + 500;
INSERT INTO fpdroppdpf SELECT * FROM dale_rows;
DROP TABLE dale_rows;

-- The rows the product's code keys: its template, benefit group, cover category, place in
-- the main benefit's rider list, group loadings and application requirements.
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdtabsppf WHERE tabtblcde = 'DALF' OR tabtabcde = 'DALF';
UPDATE dale_rows SET tabtblcde = CASE WHEN tabtblcde = 'DALF' THEN 'DALE' ELSE tabtblcde END, tabtabcde = CASE WHEN tabtabcde = 'DALF' THEN 'DALE' ELSE tabtabcde END;
INSERT INTO fpdtabsppf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdoccbgpf WHERE obgtabcde = 'DALF';
UPDATE dale_rows SET obgtabcde = CASE WHEN obgtabcde = 'DALF' THEN 'DALE' ELSE obgtabcde END;
INSERT INTO fpdoccbgpf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdcatcvpf WHERE ccvtabcde = 'DALF';
UPDATE dale_rows SET ccvtabcde = CASE WHEN ccvtabcde = 'DALF' THEN 'DALE' ELSE ccvtabcde END;
INSERT INTO fpdcatcvpf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fpdprtorpf WHERE prrtabcde = 'DALF';
UPDATE dale_rows SET prrtabcde = CASE WHEN prrtabcde = 'DALF' THEN 'DALE' ELSE prrtabcde END;
INSERT INTO fpdprtorpf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM SPECIALGROUPLOADINGS WHERE TableCode = 'DALF';
UPDATE dale_rows SET TableCode = CASE WHEN TableCode = 'DALF' THEN 'DALE' ELSE TableCode END;
INSERT INTO SPECIALGROUPLOADINGS SELECT * FROM dale_rows;
DROP TABLE dale_rows;
CREATE TEMP TABLE dale_rows AS SELECT * FROM fappreqspf WHERE aprqtabcde = 'DALF';
UPDATE dale_rows SET aprqtabcde = CASE WHEN aprqtabcde = 'DALF' THEN 'DALE' ELSE aprqtabcde END;
INSERT INTO fappreqspf SELECT * FROM dale_rows;
DROP TABLE dale_rows;
