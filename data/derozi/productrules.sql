-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Rows the product definitions read directly: VAT, longevity rates and enhancer
-- percentages (general codes), value bands, income-cover limits, life-stage growth
-- rates, insurable-interest codes, payment periods and transfer-fee texts. Namibia's
-- values differ from South Africa's where a table has a country, so a switch shows.

-- VAT (VATB) and the VAT percentage (VATP), in per cent, by country; equal per country.
-- Longevity loading rates of South Africa (LPHQ) and Namibia (LPHP) as fractions, at
-- the tariff date. Longevity enhancer percentages (LCPP, LDPP, LICF) as fractions.
INSERT INTO fpdgencdpf (gcdsource, gcdcdetyp, gcdgencde, gcdtxteng, gcdtxtafr, gcdgvalue, gcdsrtseq, gcdrtedte) VALUES
  ('DSN', 'VATB', 'RSA', 'VAT South Africa', 'BTW Suid-Afrika', 15, 1, '2021-09-01'),
  ('DSN', 'VATB', 'NAB', 'VAT Namibia', 'BTW Namibie', 16, 2, '2021-09-01'),
  ('DSN', 'VATP', 'RSA', 'VAT percentage South Africa', 'BTW-persentasie Suid-Afrika', 15, 1, '2021-09-01'),
  ('DSN', 'VATP', 'NAB', 'VAT percentage Namibia', 'BTW-persentasie Namibie', 16, 2, '2021-09-01'),
  ('DSN', 'LPHQ', 'LONG', 'Longevity loading South Africa', 'Langlewendheidslading Suid-Afrika', 0.035, 1, '2021-09-01'),
  ('DSN', 'LPHP', 'LONG', 'Longevity loading Namibia', 'Langlewendheidslading Namibie', 0.04, 1, '2021-09-01'),
  ('DSN', 'LENH', 'LCPP', 'Longevity enhancer of cover', 'Langlewendheidsversterker van dekking', 0.1, 1, '2021-09-01'),
  ('DSN', 'LENH', 'LDPP', 'Longevity enhancer of disability', 'Langlewendheidsversterker van ongeskiktheid', 0.6, 2, '2021-09-01'),
  ('DSN', 'LENH', 'LICF', 'Longevity enhancer of income', 'Langlewendheidsversterker van inkomste', 0.4, 3, '2021-09-01');

-- Value bands (bounds inclusive): fitness levels (FITL) and activity days (MVNT), whose
-- upper bound the rewards discount reads, with the band value a discount in per cent.
INSERT INTO fpdbandspf (BANDTYPE, BANDID, BANDLOW, BANDHIGH, BANDVALUE, BANDENGDSC) VALUES
  ('FITL', '1', 0, 1, 0, 'No fitness assessment'),
  ('FITL', '2', 2, 3, 2.5, 'Fitness level 2 to 3'),
  ('FITL', '3', 4, 5, 5, 'Fitness level 4 to 5'),
  ('MVNT', '1', 0, 3, 0, 'Up to 3 active days a week'),
  ('MVNT', '2', 4, 5, 2, '4 to 5 active days a week'),
  ('MVNT', '3', 6, 7, 4, '6 or 7 active days a week');

-- Income-cover limits of the income benefit DMIO by monthly gross-income ceiling
-- (rand): the share of income insurable (TXPMAXCVP) and the marginal tax rate
-- (TXPTAXRTE), both in per cent, valid 2021-03-01 to 2022-02-28 (yyyymmdd numbers).
INSERT INTO ftxphmxcpf (txpcntryo, txptabcde, txpgrsinc, txpstrdte, txpenddte, TXPMAXCVP, TXPTAXRTE) VALUES
  ('RSA', 'DMIO',     20000, 20210301, 20220228, 75, 26),
  ('RSA', 'DMIO',     60000, 20210301, 20220228, 70, 36),
  ('RSA', 'DMIO', 999999999, 20210301, 20220228, 65, 45),
  ('NAB', 'DMIO',     20000, 20210301, 20220228, 72, 25),
  ('NAB', 'DMIO',     60000, 20210301, 20220228, 67, 37),
  ('NAB', 'DMIO', 999999999, 20210301, 20220228, 62, 37);

-- Interest bands of WDLS (prdpintsq 148; Namibia 5148) by upper age and guarantee
-- option, in per cent a year: the pricing interest (RDRINTRTE, 7 %, Namibia 7.5 %; the
-- other three rate parts 0) and the life-stage growth rates, actual (RDRAGRRTE) and
-- pricing (RDRPGRRTE).
INSERT INTO fpdlardrpf (rdrseqnce, rdrupagel, rdrguarop, rdrintrte, rdrfunrte, rdrguarte, rdrdisrte, rdragrrte, rdrpgrrte) VALUES
  ( 148,  45, 'N', 7, 0, 0, 0, 10, 9),
  ( 148,  55, 'N', 7, 0, 0, 0, 8, 7.5),
  ( 148, 120, 'N', 7, 0, 0, 0, 6, 5.5),
  ( 148, 120, 'L', 7, 0, 0, 0, 5, 4.5),
  (5148,  45, 'N', 7.5, 0, 0, 0, 9.5, 8.5),
  (5148, 120, 'N', 7.5, 0, 0, 0, 6.5, 6);

-- Insurable-interest subcodes (CODCDEID3) and their codes; OP01 to OP03 are option policies.
INSERT INTO fcodepf (CODCDETYP, CODCODE, CODCDEID1, CODCDEID2, CODCDEID3, CODCDEDSC, CODALTDS1) VALUES
  ('INSG', 'OWN', '', '', '0', 'Own life', 'Eie lewe'),
  ('INSG', 'OP01', '', '', '18', 'Option policy', 'Opsiepolis');

-- Payment periods (years) of the products' payment-term sequences (prdpytmsq: WDLS 109,
-- Namibia 5109).
INSERT INTO fpdpaypdpf (bpybptseq, bpybptper, bpyppddes) VALUES
  ( 109, 10, '10 years'), ( 109, 20, '20 years'),
  (5109, 15, '15 years');

-- Transfer-fee texts by money source.
INSERT INTO fsffeetdpf (sdffeecde, sdffeeper, sdffeedsc, sdffeedsa) VALUES
  ('COMRSP2', 0, 'Transfer from another fund', 'Oordrag uit ''n ander fonds');

-- Education levels and the income-index coefficients per level: x = a + b x ANB +
-- (c / 100) x income + d x ANB x income + e x sqrt(income) + f x ANB x sqrt(income),
-- capped by the maximum income (rand a month).
INSERT INTO fpdeducpf (eduseqnce, edutxteng, edutxtafr) VALUES
  (1, 'No matric', 'Geen matriek'), (2, 'Matric', 'Matriek'), (3, 'Diploma', 'Diploma'),
  (4, 'Degree', 'Graad'), (5, 'Postgraduate degree', 'Nagraadse graad');
INSERT INTO fpdincadpf (inceducat, incfactra, incfactrb, incfactrc, incfactrd, incfactre, incfactrf, incmaxinc) VALUES
  (1, 1000,   0,  50, 0,  0, 0, 100000),
  (2,    0, 100,  80, 0, 10, 0, 200000),
  (3, -5000,  0, 100, 0,  0, 0, 100000),
  (4,    0,   0, 120, 0,  0, 0, 150000),
  (5,    0,   0, 150, 0,  0, 0, 300000);

-- Titles (with their abbreviations), genders and marital statuses the descriptions show.
INSERT INTO fpdtitlepf (ttlseqnce, ttltxteng, ttltxtafr, ttltxtabe, ttltxtaba) VALUES
  (1, 'Mister', 'Meneer', 'Mr', 'Mnr'), (2, 'Missus', 'Mevrou', 'Mrs', 'Mev');
INSERT INTO fpdgenderpf (gengencde, gentxteng, gentxtafr) VALUES ('M', 'Male', 'Manlik'), ('F', 'Female', 'Vroulik');
INSERT INTO fpdmarstspf (marseqnce, martxteng, martxtafr) VALUES
  (1, 'Single', 'Ongetroud'), (2, 'Divorced', 'Geskei'), (3, 'Married', 'Getroud');
