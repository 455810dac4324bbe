-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Descriptions of the sample products (keyed by prdedscsq, 100 x product + 8) and the
-- links between them: the disability rider DALF requires the waiver WBOL (rider to rider,
-- prdridrid 100 x product + 12, indicator "V"), the waiver takes the disability rider
-- beside it without requiring it (indicator "C": once the waiver is on a benefit, only
-- the riders it links are offered), and the funeral benefit WDFB offers its members TDCH
-- and WDEF (product to product, prdprdprd 100 x product + 13); the life cover and the
-- funeral benefit are companions, so that either may join the other on one life.
-- Namibia's products 51-56.
INSERT INTO fpddescpf (pddseqnum, pddrtedte, pdddscind, pddprdsce, pddprdsca) VALUES
  ( 108, '2021-09-01', 'E', 'Life cover', 'Lewensdekking'),
  ( 208, '2021-09-01', 'E', 'Disability cover', 'Ongeskiktheidsdekking'),
  ( 308, '2021-09-01', 'E', 'Premium waiver on disability', 'Premieafstanddoening by ongeskiktheid'),
  ( 408, '2021-09-01', 'E', 'Funeral cover', 'Begrafnisdekking'),
  ( 508, '2021-09-01', 'E', 'Funeral cover for children', 'Begrafnisdekking vir kinders'),
  ( 608, '2021-09-01', 'E', 'Funeral cover for extended family', 'Begrafnisdekking vir uitgebreide familie'),
  (5108, '2021-09-01', 'E', 'Life cover (Namibia)', 'Lewensdekking (Namibië)'),
  (5208, '2021-09-01', 'E', 'Disability cover (Namibia)', 'Ongeskiktheidsdekking (Namibië)'),
  (5308, '2021-09-01', 'E', 'Premium waiver on disability (Namibia)', 'Premieafstanddoening by ongeskiktheid (Namibië)'),
  (5408, '2021-09-01', 'E', 'Funeral cover (Namibia)', 'Begrafnisdekking (Namibië)'),
  (5508, '2021-09-01', 'E', 'Funeral cover for children (Namibia)', 'Begrafnisdekking vir kinders (Namibië)'),
  (5608, '2021-09-01', 'E', 'Funeral cover for extended family (Namibia)', 'Begrafnisdekking vir uitgebreide familie (Namibië)');

INSERT INTO fpdritorpf (rtrseqnce, rtrtabcde, rtrcompin, rtrrtedte) VALUES
  ( 212, 'WBOL', 'V', '2021-09-01'), ( 312, 'DALF', 'C', '2021-09-01'),
  (5212, 'WBOL', 'V', '2021-09-01'), (5312, 'DALF', 'C', '2021-09-01');

INSERT INTO fpdprtoppf (pprseqnce, pprtabcde, pprcompin, pprrtedte) VALUES
  ( 413, 'TDCH', 'V', '2021-09-01'), ( 413, 'WDEF', 'V', '2021-09-01'),
  (5413, 'TDCH', 'V', '2021-09-01'), (5413, 'WDEF', 'V', '2021-09-01'),
  ( 113, 'WDFB', 'C', '2021-09-01'), ( 413, 'WDLS', 'C', '2021-09-01'),
  (5113, 'WDFB', 'C', '2021-09-01'), (5413, 'WDLS', 'C', '2021-09-01');
