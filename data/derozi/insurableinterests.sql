-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Sample insurable interests (INSG: subcode in CODCDEID3, interest code in CODCDEID1,
-- package in CODCDEID2), funeral relationship codes (FREL), the product's order of tax
-- statuses and the message for a subcode the product model does not know.
INSERT INTO fcodepf (CODCDETYP, CODCODE, CODCDEID1, CODCDEID2, CODCDEID3, CODCDEDSC, CODALTDS1) VALUES
  ('INSG', 'PE01', 'PERS', ' 12 ', '31', ' Personal cover ', 'Persoonlike dekking'),
  ('INSG', 'OP02', 'OPT2', '14', '32', 'Option policy (second) ', 'Opsiepolis (tweede)'),
  ('INSG', 'BU01', 'BUSI', 'none', '33', 'Business cover', 'Besigheidsdekking'),
  ('FREL', 'SPOU', '', '', '', 'Spouse', 'Eggenoot'),
  ('FREL', 'CHLD', '', '', '', 'Child', 'Kind'),
  ('FREL', 'PRNT', '', '', '', 'Parent', 'Ouer');

INSERT INTO fpdgencdpf (gcdsource, gcdcdetyp, gcdgencde, gcdtxteng, gcdtxtafr, gcdgvalue, gcdsrtseq, gcdrtedte) VALUES
  ('DSN', 'TAX', 'M', 'Retirement fund', 'Uittreefonds', 1, 2, '2021-09-01'),
  ('DSN', 'TAX', 'S', 'Company', 'Maatskappy', 2, 3, '2021-09-01'),
  ('DSN', 'TAX', 'K', 'Close corporation', 'Beslote korporasie', 3, 4, '2021-09-01'),
  ('DSN', 'TAX', 'P', 'Partnership', 'Vennootskap', 4, 5, '2021-09-01');

INSERT INTO FPDERRPF (ERRMSGID, ERRMSGENG, ERRMSGAFR) VALUES
  ('PM0917', 'No package is known for insurable interest %d.',
             'Geen pakket is bekend vir versekerbare belang %d nie.');
