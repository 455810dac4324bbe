-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Funding-option percentage bands of the sample products (prdcgrseq 100 x product + 4;
-- Namibia's products 51-56), percentages: level premiums ("STLV") take none, so one
-- band of 0 to 0 % for every age next birthday up to 120.
INSERT INTO fpdgrrulpf (gruseqnce, grurtedte, gruupagel, gruminper, grumaxper, gruretage)
SELECT num * 100 + 4, '2021-09-01', 120, 0, 0, 0
  FROM (SELECT 1 AS num UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5
        UNION ALL SELECT 6 UNION ALL SELECT 51 UNION ALL SELECT 52 UNION ALL SELECT 53 UNION ALL SELECT 54
        UNION ALL SELECT 55 UNION ALL SELECT 56);
