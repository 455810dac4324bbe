-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Fees and charges of the sample products, at the tariff date 2021-09-01, keyed by the
-- product rows' sequence columns (100 x product number + column; Namibia's products
-- 51-56): prdfixfsq 50, prdfixpsq 24, prddichsq 25, prdvarfsq 51, prdadmfsq 52,
-- prdocvrsq 53, prdipfseq 37. Namibia's amounts are higher, so a country switch shows.

CREATE TEMP TABLE fee_product (num INTEGER, level TEXT, nab INTEGER);
INSERT INTO fee_product VALUES (1, 'M', 0), (2, 'A', 0), (3, 'S', 0), (4, 'M', 0), (5, 'M', 0), (6, 'M', 0),
  (51, 'M', 1), (52, 'A', 1), (53, 'S', 1), (54, 'M', 1), (55, 'M', 1), (56, 'M', 1);

-- Policy fee of the element, in rand per month, for underwriting option "P". This is
-- the one policy fee of the sample line: the quote's "PFEE" below is 0. The funeral
-- members (TDCH, WDEF) are priced as benefits of their own but belong to the funeral
-- benefit's policy, which charges the fee: theirs is 0.
INSERT INTO fpdfixbfpf (fblseqnce, fblrtedte, fblunwopt, fblfeeval)
SELECT num * 100 + 50, '2021-09-01', 'P',
       CASE WHEN num IN (5, 6, 55, 56) THEN 0 WHEN level = 'M' THEN 12.5 + nab * 1.5 ELSE 2.5 + nab * 1.5 END
  FROM fee_product;

-- Premium fees: "FIX" the fixed fee of the first policy year in rand a month, as
-- stored; "DCF" the DC commission factor, a percentage.
INSERT INTO fpdxqexppf (qexseqnce, qexrtedte, qexexptyp, qexclftra)
SELECT num * 100 + 24, '2021-09-01', 'FIX', 5 + nab * 0.5 FROM fee_product;
INSERT INTO fpdxqexppf (qexseqnce, qexrtedte, qexexptyp, qexclftra)
SELECT num * 100 + 25, '2021-09-01', 'DCF', 2.5 + nab * 0.5 FROM fee_product;

-- Variable premium-fee factor, a percentage.
INSERT INTO fpdvarbfpf (vblseqnce, vblrtedte, vblfactor)
SELECT num * 100 + 51, '2021-09-01', 3.5 + nab * 0.5 FROM fee_product;

-- Value-add fee ("AFEE") and the quote's policy fee ("PFEE"), rand per month, for the
-- main benefits (the engine asks with level "M").
INSERT INTO fpdadmbnpf (admseqnce, admrtedte, admunwopt, admfeetyp, admfeeamt)
SELECT num * 100 + 52, '2021-09-01', 'P', 'AFEE', 25 + nab * 3 FROM fee_product WHERE level = 'M';
INSERT INTO fpdadmbnpf (admseqnce, admrtedte, admunwopt, admfeetyp, admfeeamt)
SELECT num * 100 + 52, '2021-09-01', 'P', 'PFEE', 0 FROM fee_product WHERE level = 'M';

-- Surrender-value penalty and its minimum, percentages.
INSERT INTO fpdocvrupf (rocseqnce, rocrtedte, rocpenrte, rocminpen)
SELECT num * 100 + 53, '2021-09-01', 2.5 + nab * 0.5, 150 FROM fee_product;

-- Portfolios of the main benefit WDLS: management fee a percentage a year. "LCCY" is
-- the life-stage portfolio; its switch sequence 1 names the portfolio of each term.
INSERT INTO fpdinvpfpf (ivpinvseq, ivprtedte, ivppfcode, ivpguachr, ivpfndmng, ivpguarte, ivppmgfee, ivplifseq,
                        ivpriyadj)
SELECT num * 100 + 37, '2021-09-01', code, 0, 'C', 0, fee + nab * 0.25, lifeseq, 0
  FROM fee_product,
       (SELECT 'CONS' AS code, 0.9 AS fee, 0 AS lifeseq UNION ALL SELECT 'MODR', 1.1, 0
        UNION ALL SELECT 'BAL1', 1.25, 0 UNION ALL SELECT 'AGGR', 1.4, 0 UNION ALL SELECT 'LCCY', 0, 1)
 WHERE num IN (1, 51);
INSERT INTO fpdlifswpf (lirlirseq, lirlirtrm, lirporcde) VALUES
  (1, 5, 'CONS'), (1, 10, 'MODR'), (1, 15, 'BAL1'), (1, 20, 'AGGR');

DROP TABLE fee_product;
