-- SAMPLE DATA, written for this project: not the insurer's product model.
--
-- The product rows of the sample product line, for funding option "STLV", package 0
-- and both countries, at the one tariff date 2021-09-01, still sold until 2099-12-31.
--
--   product  table code  level  term type   South Africa  Namibia
--   1        WDLS        M      TR          RSA  1        NAB 51
--   2        DALF        A      DT          RSA  2        NAB 52
--   3        WBOL        S      WD          RSA  3        NAB 53
--   4        WDFB        M      FB          RSA  4        NAB 54
--   5        TDCH        M      FC          RSA  5        NAB 55
--   6        WDEF        M      FE          RSA  6        NAB 56
--
-- The funeral benefit and its members are paid for as long as they cover, so they have
-- no payment-term sequence (prdpytmsq 0): the adviser is not asked for a payment term.
-- Every other sequence column holds 100 x product number + column number (columns below),
-- so that no two products or columns share a sequence: a lookup that follows the
-- wrong column finds no row. Rate tables key their rows with these numbers; for
-- example the base decrement rates of WDLS in South Africa are basseqnce 127 and
-- those of WDLS in Namibia 5127.
--

--    1 prdagersq
--    2 prdcovrsq
--    3 prdgrowsq
--    4 prdcgrseq
--    5 prdppaysq
--    6 prdcrolsq
--    7 prdwtgpsq
--    8 prdedscsq
--    9 prdpytmsq
--   10 prdsuvseq
--   11 prdprdrid
--   12 prdridrid
--   13 prdprdprd
--   14 prdichseq
--   15 prdincdsq
--   16 prdmlsseq
--   17 prdprofsq
--   18 prdcomlsq
--   19 prdstdusq
--   20 prduwexsq
--   21 prdclexsq
--   22 prdcontsq
--   23 prdlapssq
--   24 prdfixpsq
--   25 prddichsq
--   26 prdsplfsq
--   27 prdbasdsq
--   28 prdaiddsq
--   29 prdphbosq
--   30 prdfupseq
--   31 prdtrpseq
--   32 prdacclsq
--   33 prdbdfseq
--   34 prdincrsq
--   35 prdloarsq
--   36 prdlodseq
--   37 prdipfseq
--   38 prdtrvdsq
--   39 prdaccdsq
--   40 prdmardsq
--   41 prdadissq
--   42 prdmxdisq
--   43 prdodlseq
--   44 prdfcopsq
--   45 prdgenasq
--   46 prdqxadsq
--   47 prdsmkasq
--   48 prdpintsq
--   49 prdguarsq
--   50 prdfixfsq
--   51 prdvarfsq
--   52 prdadmfsq
--   53 prdocvrsq
--   54 prdfpsseq
--   55 prdropseq

CREATE TEMP TABLE sample_product (code TEXT, country TEXT, num INTEGER, level TEXT, btype TEXT, guarantee TEXT,
                                  daf REAL);
-- DAF percentages differ by country, so a country switch shows in the answers.
INSERT INTO sample_product VALUES
  ('WDLS', 'RSA',  1, 'M', 'TR', 'N', 2.5), ('DALF', 'RSA',  2, 'A', 'DT', 'N', 0),
  ('WBOL', 'RSA',  3, 'S', 'WD', 'N', 0),   ('WDFB', 'RSA',  4, 'M', 'FB', 'S', 0),
  ('TDCH', 'RSA',  5, 'M', 'FC', 'S', 0),   ('WDEF', 'RSA',  6, 'M', 'FE', 'S', 0),
  ('WDLS', 'NAB', 51, 'M', 'TR', 'N', 3.5), ('DALF', 'NAB', 52, 'A', 'DT', 'N', 0),
  ('WBOL', 'NAB', 53, 'S', 'WD', 'N', 0),   ('WDFB', 'NAB', 54, 'M', 'FB', 'S', 0),
  ('TDCH', 'NAB', 55, 'M', 'FC', 'S', 0),   ('WDEF', 'NAB', 56, 'M', 'FE', 'S', 0);

INSERT INTO fpdprdrlpf (prdtabcde, prdfunopt, prdpkgcde, prdcntryo, prdrtedte, prdnubend, prdbnflvl, prdbnftyp, prdbnfopt,
                        prdguaind, prdplhsts, prdbooind, prddafbld, prddafprc, prdsfeeru, prdagersq,
                        prdcovrsq, prdgrowsq, prdcgrseq, prdppaysq, prdcrolsq, prdwtgpsq, prdedscsq,
                        prdpytmsq, prdsuvseq, prdprdrid, prdridrid, prdprdprd, prdichseq, prdincdsq,
                        prdmlsseq, prdprofsq, prdcomlsq, prdstdusq, prduwexsq, prdclexsq, prdcontsq,
                        prdlapssq, prdfixpsq, prddichsq, prdsplfsq, prdbasdsq, prdaiddsq, prdphbosq,
                        prdfupseq, prdtrpseq, prdacclsq, prdbdfseq, prdincrsq, prdloarsq, prdlodseq,
                        prdipfseq, prdtrvdsq, prdaccdsq, prdmardsq, prdadissq, prdmxdisq, prdodlseq,
                        prdfcopsq, prdgenasq, prdqxadsq, prdsmkasq, prdpintsq, prdguarsq, prdfixfsq,
                        prdvarfsq, prdadmfsq, prdocvrsq, prdfpsseq, prdropseq)
SELECT code, 'STLV', 0, country, '2021-09-01', '2099-12-31', level, btype, 'P', guarantee, 'N', 'N', 0, daf, 0,
       num * 100 + 1, num * 100 + 2, num * 100 + 3, num * 100 + 4, num * 100 + 5, num * 100 + 6,
       num * 100 + 7, num * 100 + 8, CASE WHEN btype IN ('FB', 'FC', 'FE') THEN 0 ELSE num * 100 + 9 END,
       num * 100 + 10, num * 100 + 11, num * 100 + 12,
       num * 100 + 13, num * 100 + 14, num * 100 + 15, num * 100 + 16, num * 100 + 17, num * 100 + 18,
       num * 100 + 19, num * 100 + 20, num * 100 + 21, num * 100 + 22, num * 100 + 23, num * 100 + 24,
       num * 100 + 25, num * 100 + 26, num * 100 + 27, num * 100 + 28, num * 100 + 29, num * 100 + 30,
       num * 100 + 31, num * 100 + 32, num * 100 + 33, num * 100 + 34, num * 100 + 35, num * 100 + 36,
       num * 100 + 37, num * 100 + 38, num * 100 + 39, num * 100 + 40, num * 100 + 41, num * 100 + 42,
       num * 100 + 43, num * 100 + 44, num * 100 + 45, num * 100 + 46, num * 100 + 47, num * 100 + 48,
       num * 100 + 49, num * 100 + 50, num * 100 + 51, num * 100 + 52, num * 100 + 53, num * 100 + 54,
       num * 100 + 55
  FROM sample_product;

DROP TABLE sample_product;
