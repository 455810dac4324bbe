-- SAMPLE DATA, written for this project: not the insurer's product model.
-- The package tree of the package page (doc_tree) and the insurable interests its plan
-- codes name (INSG: subcode in CODCDEID3, package in CODCDEID2). Subcode 34 is the sample
-- product line's package 0, so a quote started on it prices end to end; 41 and 42 are
-- the contingent-liability (501) and ROZ suretyship (903) packages the house rules filter.
INSERT INTO fcodepf (CODCDETYP, CODCODE, CODCDEID1, CODCDEID2, CODCDEID3, CODCDEDSC, CODALTDS1) VALUES
  ('INSG', 'PE02', 'PERS', '0', '34', 'Personal', 'Persoonlik'),
  ('INSG', 'CL01', 'CONT', '501', '41', 'Contingent liability', 'Voorwaardelike aanspreeklikheid'),
  ('INSG', 'RZ01', 'ROZS', '903', '42', 'ROZ suretyship', 'ROZ-borgskap'),
  ('INSG', 'HL01', 'HOME', '13', '43', 'Homeloan cover', 'Huislening-dekking'),
  ('INSG', 'ST01', 'STUD', '15', '44', 'Student cover', 'Studentedekking'),
  ('INSG', 'BU02', 'BUSI', '16', '45', 'Business assurance', 'Besigheidsversekering'),
  ('INSG', 'HL02', 'HOME', '13', '47', 'Homeloan bond cover', 'Verbanddekking');

-- Paths of two segments list their second, of three or more their third; a path without
-- a slash is not listed. Rows are in no particular order: the page orders them.
INSERT INTO doc_tree (full_path, product_code, plan_code) VALUES
  ('Lumora/Personal/Family protection', 'LUM', '34'),
  ('Lumora/Personal/"Security cover"/Monthly', 'LUM', '31'),
  ('Lumora/Personal/ "Estate duty cover" ', 'LUM', '34'),
  ('Personal/Personal cover', 'LUM', '34'),
  ('Lumora/Business/Loan account cover', 'LUM', '45'),
  ('Lumora/Business/Buy-and-Sell cover', 'LUM', '45'),
  ('Lumora/Business/Keyperson cover', 'LUM', '45'),
  ('Lumora/Business/"Contingent Liability Insurance"', 'LUM', '41'),
  ('Lumora/Business/"ROZ Suretyship Protection Plan"', 'LUM', '42'),
  ('Lumora/Homeloan/Homeloan bond cover', 'LUM', '47'),
  ('Lumora/Homeloan/Homeloan cover', 'LUM', '43'),
  ('Lumora/Option policies/Continuation option', 'LUM', '32'),
  ('Lumora/Option policies/Conversion option', 'LUM', '32'),
  ('Lumora/Student/Student cover', 'LUM', '44'),
  ('Student', 'LUM', '44');
