-- SAMPLE DATA, written for this project: not the insurer's product model.
-- The rows a whole quote of the sample line needs to be priced end to end (term cover
-- "WDLS" with its disability rider "DALF", funeral cover "WDFB" with its members
-- "TDCH" and "WDEF") besides those of the other files: commission over every
-- commission term a benefit of the sample can have, up to 27 years.

-- Maximum as-and-when commission (awcawrate) of the sample's term types and the
-- actual as-and-when rate (awcactual), both percentages, for commission terms 1 to 27;
-- term cover ("TR") has its rows for terms 1 to 10 with the hand-check rates, so it
-- gets 11 to 27 here at the same rates. The actual rate is read by term alone, so it
-- is the same for every type. The maximum commission term at the tariff is thus 27.
INSERT INTO fsfawcrtpf (awcrtedte, awccomtrm, awcbnftyp, awcawrate, awcactual)
WITH RECURSIVE t(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM t WHERE n < 27)
SELECT '2021-09-01', n, typ, rate, actual
  FROM t, (SELECT 'TR' AS typ, 10 AS rate, 3 AS actual, 11 AS first UNION ALL SELECT 'DT', 8, 3, 1
           UNION ALL SELECT 'FB', 12, 3, 1 UNION ALL SELECT 'FC', 12, 3, 1 UNION ALL SELECT 'FE', 12, 3, 1)
 WHERE n >= first
 ORDER BY typ, n;
