-- SAMPLE DATA, written for this project: not the insurer's product model.
-- A few occupations. Occupation 1 has a row for South Africa and a blank-country row
-- (used in Namibia); occupation 2 has only a blank-country row.
INSERT INTO fpdoccpf (occseqnce, occcntryo, occbngseq, occmedpro, occproind, occext, occlclass, occclass2,
                      occtxteng, occtxtafr, occtravel, occsuperv, occlabour) VALUES
  (1, 'RSA', 1, 'N', 'Y', 0, '1', '1', 'Accountant', 'Rekenmeester', 0, 0, 0),
  (1, '', 1, 'N', 'Y', 0, '2', '2', 'Accountant', 'Rekenmeester', 0, 0, 0),
  (2, '', 2, 'N', 'N', 1, '3', '3', 'Electrician', 'Elektrisiën', 0.3, 0.2, 0.5);
