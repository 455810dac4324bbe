-- SAMPLE DATA, written for this project: not the insurer's product model.
-- Payment rules of the sample products, keyed by prdppaysq (100 x product + 5; Namibia's
-- products 51-56): monthly and annual premiums allowed; minimum premiums in rand
-- (monthly, single).
INSERT INTO fpdpmtrupf (pmrseqnce, pmrrtedte, pmrminprm, pmrminspr, pmrsngprm, pmrqtrprm, pmrmthprm, pmrannprm, pmrhlfprm) VALUES
  ( 105, '2021-09-01', 100, 0, 'N', 'N', 'Y', 'Y', 'N'),
  ( 205, '2021-09-01',  50, 0, 'N', 'N', 'Y', 'Y', 'N'),
  ( 305, '2021-09-01',  20, 0, 'N', 'N', 'Y', 'Y', 'N'),
  ( 405, '2021-09-01',  50, 0, 'N', 'N', 'Y', 'N', 'N'),
  ( 505, '2021-09-01',  10, 0, 'N', 'N', 'Y', 'N', 'N'),
  ( 605, '2021-09-01',  10, 0, 'N', 'N', 'Y', 'N', 'N'),
  (5105, '2021-09-01', 120, 0, 'N', 'N', 'Y', 'Y', 'N'),
  (5205, '2021-09-01',  60, 0, 'N', 'N', 'Y', 'Y', 'N'),
  (5305, '2021-09-01',  25, 0, 'N', 'N', 'Y', 'Y', 'N'),
  (5405, '2021-09-01',  60, 0, 'N', 'N', 'Y', 'N', 'N'),
  (5505, '2021-09-01',  15, 0, 'N', 'N', 'Y', 'N', 'N'),
  (5605, '2021-09-01',  15, 0, 'N', 'N', 'Y', 'N', 'N');
