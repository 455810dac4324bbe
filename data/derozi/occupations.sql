-- SAMPLE DATA, written for this project: not the insurer's product model.
-- A few occupations. Occupation 1 has a row for South Africa and a blank-country row
-- (used in Namibia); occupation 2 has only a blank-country row; occupation 5 is the one
-- a funeral member above 18 without an occupation of their own is given.
INSERT INTO fpdoccpf (occseqnce, occcntryo, occbngseq, occmedpro, occproind, occext, occlclass, occclass2,
                      occtxteng, occtxtafr, occtravel, occsuperv, occlabour) VALUES
  (1, 'RSA', 1, 'N', 'Y', 0, '1', '1', 'Accountant', 'Rekenmeester', 0, 0, 0),
  (1, '', 1, 'N', 'Y', 0, '2', '2', 'Accountant', 'Rekenmeester', 0, 0, 0),
  (2, '', 2, 'N', 'N', 1, '3', '3', 'Electrician', 'Elektrisiën', 0.3, 0.2, 0.5),
  (5, '', 1, 'N', 'N', 0, '2', '2', 'Not employed', 'Nie werksaam nie', 0, 0, 0);

-- Benefit groups of the sample products: DTH death, DIS disability, FUN funeral.
INSERT INTO fpdoccbgpf (obgbgrpcd, obgtabcde) VALUES
  ('DTH', 'WDLS'), ('DIS', 'DALF'), ('DIS', 'WBOL'), ('FUN', 'WDFB'), ('FUN', 'TDCH'), ('FUN', 'WDEF');

-- Maximum cover (rand) and loading (per mille of cover) of each occupation's groups,
-- keyed by occbngseq.
INSERT INTO fpdocctbpf (otbseqnce, otbbgrpcd, otbsumass, otblodper) VALUES
  (1, 'DTH', 20000000, 0), (1, 'DIS', 10000000, 0), (1, 'FUN', 100000, 0),
  (2, 'DTH', 5000000, 1.5), (2, 'DIS', 2000000, 3), (2, 'FUN', 100000, 0);

-- Class adjustment of occupations with extensions: index bands (bounds excluded) for the
-- occupation class ("O") and the impairment class ("I").
INSERT INTO fpdoccadpf (gocrtedte, gocimpoci, gocindex, gocdwngrd) VALUES
  ('2021-09-01', 'O', 1.0, 'U'), ('2021-09-01', 'O', 2.0, 'S'), ('2021-09-01', 'O', 3.0, 'D'),
  ('2021-09-01', 'I', 1.0, 'U'), ('2021-09-01', 'I', 2.0, 'S'), ('2021-09-01', 'I', 3.0, 'D');
INSERT INTO occadjustment (OldOccClass, NewOccClass, DowngradeInd) VALUES
  ('3', '2', 'U'), ('3', '3', 'S'), ('3', '4', 'D');
