-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Special offers, the rewards-programme discount, economic assumptions, special-quote
-- margins, surrender-value parameters and the single-premium administration charge.

-- Offers: the offer "V" (BMI window 18.5 to 30) and the "OFOC" offers of package 0 for
-- November 2021 (dates with blanks around, as some rows carry them), the large-case
-- variants "C" (rewards members) and "H" (others) with their minimum monthly premiums,
-- a Namibian "OFOC" offer for December 2021 and the rewards statuses "OVLS".
INSERT INTO fpdspoffpf (SPOCODE, SPOTYPE, SPOANNDIS, SPOPKGCDE, SPOCNTRYO, SPOSTRDTE, SPOENDDTE, SPOBMIMIN,
                        SPOBMIMAX, SPOMINPRM) VALUES
  ('V', 'OFOV', '', 0, 'RSA', '20211101', '20211130', 18.5, 30, 0),
  ('N21', 'OFOC', '', 0, 'RSA', ' 20211101 ', ' 20211130', 0, 0, 0),
  ('L21', 'OFOC', 'C', 0, 'RSA', '20211101', '20220131', 0, 0, 5000),
  ('H21', 'OFOC', 'H', 0, 'RSA', '20211101', '20220131', 0, 0, 7500),
  ('D21', 'OFOC', '', 0, 'NAB', '20211201', '20211231', 0, 0, 0),
  ('GOLD', 'OVLS', '', 0, 'RSA', '20210101', '20991231', 0, 0, 0),
  ('BLUE', 'OVLS', '', 0, 'RSA', '20210101', '20991231', 0, 0, 0);

-- Offer discounts (percentages) by discount sequence: WDLS (141) and DALF (241) in
-- South Africa.
INSERT INTO fpdtmdispf (tdsadissq, tdsdistyp, tdsgender, tdsagenxb, tdsageidx, tdsrtedte, tdsdisrte) VALUES
  (141, 'OFOC', '', 0, 0, '2021-09-01', 10),
  (241, 'OFOC', '', 0, 0, '2021-09-01', 7.5),
  (141, 'OFOCC', '', 0, 0, '2021-09-01', 12.5),
  (141, 'OFOCH', '', 0, 0, '2021-09-01', 15),
  (141, 'OFOCB', '', 0, 0, '2021-09-01', 5);

-- The special-offer expiry date (2022-06-30 as a date number) and the health-score
-- statuses of the score codes 1 to 3.
INSERT INTO fpdgencdpf (gcdsource, gcdcdetyp, gcdgencde, gcdtxteng, gcdtxtafr, gcdgvalue, gcdsrtseq, gcdrtedte) VALUES
  ('DSN', 'SOED', 'SOED', 'Special offer expiry date', 'Vervaldatum van spesiale aanbod', 44742, 1, '2021-09-01'),
  ('DSN', 'HART', 'A', 'Healthy', 'Gesond', 1, 1, '2021-09-01'),
  ('DSN', 'HART', 'B', 'Average', 'Gemiddeld', 2, 2, '2021-09-01'),
  ('DSN', 'HART', ' ', 'Not rated', 'Nie gegradeer', 3, 3, '2021-09-01');

-- Rewards levels: status letter, fitness band (FITL upper limit) and activity band
-- (MVNT upper limit, 7 for no activity days) give a level; the level and the membership
-- status give the guaranteed discount in percent.
INSERT INTO fpdplfitpf (PLFCNTRYO, PLFRNGCDE, PLFPLSTAT, PLFFITLVL, PLFACTDAY, PLFLVLSEQ) VALUES
  ('RSA', 'LNRD', 'A', 3, '7', 11),
  ('RSA', 'LNRD', 'A', 5, '5', 12),
  ('RSA', 'LNRD', 'N', 0, '7', 13),
  ('RSA', 'LNRD', ' ', 0, '7', 14),
  ('', 'LNRD', 'A', 3, '7', 15),
  ('NAB', 'LNRD', 'A', 3, '7', 16),
  ('RSA', 'LNRD', 'B', 3, '7', 17);
INSERT INTO fpdovldspf (mdsmdsseq, mdsstscde, mdsrtedte, mdsguadis, mdsincrop) VALUES
  (11, 'GOLD', '2021-09-01', 15, 0), (11, 'BLUE', '2021-09-01', 7.5, 0),
  (12, 'GOLD', '2021-09-01', 20, 0), (13, 'GOLD', '2021-09-01', 5, 0),
  (14, 'GOLD', '2021-09-01', 2.5, 0), (15, 'GOLD', '2021-09-01', 1, 0),
  (16, 'GOLD', '2021-09-01', 12.5, 0),
  -- The same levels for the status letters the rewards screens offer.
  (11, 'G', '2021-09-01', 15, 0), (11, 'B', '2021-09-01', 7.5, 0), (11, 'S', '2021-09-01', 10, 0),
  (11, 'W', '2021-09-01', 10, 0), (12, 'G', '2021-09-01', 20, 0), (12, 'W', '2021-09-01', 12.5, 0),
  (14, 'G', '2021-09-01', 2.5, 0), (17, 'G', '2021-09-01', 8, 0);

-- An international portfolio whose reduction-in-yield adjustment 0.25 takes 0.25 / 100
-- (25 basis points) off the net investment return.
INSERT INTO fpdinvpfpf (ivpinvseq, ivprtedte, ivppfcode, ivpguachr, ivpfndmng, ivpguarte, ivppmgfee, ivplifseq,
                        ivpriyadj)
VALUES (9901, '2021-09-01', 'INTL', 0, 'C', -999, 1.5, 0, 0.25);

-- The economic assumptions of sequence 1: CPI 5.5 %, rand-dollar depreciation 3.25 %.
INSERT INTO fpdloarupf (loaseqnce, loartedte, loacmpfrt, loacpirte, loarnddol, loaloarlo, loaloarhi)
VALUES (1, '2021-09-01', 8, 5.5, 3.25, 4, 10);

-- Special-quote margins: ages above age_lower up to age_upper, premiums from the lower
-- bound up to but not including the higher.
INSERT INTO benefitmargins (gender, Smokerstatus, age_lower, age_upper, monthly_premium_lower,
                            monthly_premium_higher, PROFIT_MARGIN, UNDERWRITING_MARGIN) VALUES
  ('M', 'N', 20, 30, 1000, 2000, 1.25, 2.25),
  ('M', 'N', 30, 40, 1000, 2000, 1.5, 2.5),
  ('M', 'N', 30, 40, 2000, 5000, 1.75, 2.75),
  ('M', 'Y', 30, 40, 1000, 2000, 2, 3);

-- Surrender-value parameters of WDLS in South Africa (its prdsuvseq 110); minpup,
-- minsuv, minsvi, p, q and x are stored in percent.
INSERT INTO fpdsuvppf (suvseqnce, suvcterm, suvminpup, suvminsuv, suvminsvi, suvsuva, suvsuvb, suvsuvc, suvsuvd,
                       suvsuve, suvsuvf, suvsuvg, suvsuvm, suvsuvn, suvsuvp, suvsuvq, suvsuvx)
VALUES (110, 10, 30, 25, 4, 6, 60, 1.5, 2, 0.5, 0.25, 5, 0.1, 0.2, 3, 1, 2);

-- The single-premium administration charge (percent) by premium band.
INSERT INTO fpdbandspf (BANDTYPE, BANDID, BANDLOW, BANDHIGH, BANDVALUE, BANDENGDSC) VALUES
  ('AMA', '101', 0, 99999.99, 3, 'Up to R99 999.99'),
  ('AMA', '102', 100000, 499999.99, 2, 'R100 000 to R499 999.99'),
  ('AMA', '103', 500000, 999999998, 1, 'R500 000 and more');
