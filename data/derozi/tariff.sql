-- SAMPLE DATA, written for this project: not the insurer's product model.
-- The tariff, the general codes every screen and rule shares, and the benefit-table
-- templates of the sample products.

-- Exactly one tariff row: every query joins this table without restricting it.
INSERT INTO fpdrtdrupf (rdtrtedte, rdtpkgcde) VALUES ('2021-09-01', 0);

-- General codes (source "DSN"), at the tariff date.
INSERT INTO fpdgencdpf (gcdsource, gcdcdetyp, gcdgencde, gcdtxteng, gcdtxtafr, gcdgvalue, gcdsrtseq, gcdrtedte) VALUES
  ('DSN', 'FNDO', 'STLV', 'Standard level premium', 'Standaard gelyke premie', 0, 1, '2021-09-01'),
  ('DSN', 'BNFC', 'LIFE', 'Life cover', 'Lewensdekking', 0, 1, '2021-09-01'),
  ('DSN', 'BNFC', 'DISB', 'Disability cover', 'Ongeskiktheidsdekking', 0, 2, '2021-09-01'),
  ('DSN', 'BNFC', 'WAIV', 'Premium waiver', 'Premieafstanddoening', 0, 3, '2021-09-01'),
  ('DSN', 'BNFC', 'FUNR', 'Funeral cover', 'Begrafnisdekking', 0, 4, '2021-09-01'),
  ('DSN', 'FREQ', 'M', 'Monthly', 'Maandeliks', 12, 1, '2021-09-01'),
  ('DSN', 'FREQ', 'A', 'Annually', 'Jaarliks', 1, 2, '2021-09-01'),
  ('DSN', 'ANSW', 'Y', 'Yes', 'Ja', 0, 1, '2021-09-01'),
  ('DSN', 'ANSW', 'N', 'No', 'Nee', 0, 2, '2021-09-01');

-- Templates: the sample line shows its real table codes, open until 2099-12-31.
INSERT INTO fpdtabsppf (tabtblcde, tabtabcde, tabbnftype, tabbnftrm, tabbnflvl, tabtapage, tabnubend, tabbnfcat,
                        fpdtabord, tabcatseq, tabdescsrt) VALUES
  ('WDLS', 'WDLS', 'TR', 'TR', 'M', 0, '2099-12-31', 'LIFE', 1, 1, 1),
  ('DALF', 'DALF', 'DT', 'DT', 'A', 0, '2099-12-31', 'DISB', 2, 2, 2),
  ('WBOL', 'WBOL', 'WD', 'WD', 'S', 0, '2099-12-31', 'WAIV', 3, 3, 3),
  ('WDFB', 'WDFB', 'FB', 'FB', 'M', 0, '2099-12-31', 'FUNR', 4, 4, 4),
  ('TDCH', 'TDCH', 'FC', 'FC', 'M', 0, '2099-12-31', 'FUNR', 5, 4, 5),
  ('WDEF', 'WDEF', 'FE', 'FE', 'M', 0, '2099-12-31', 'FUNR', 6, 4, 6);
