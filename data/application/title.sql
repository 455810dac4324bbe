-- Sample data (ours, not the insurer's): title codes and their abbreviations.
INSERT INTO title (code, abbreviation) VALUES
  (1, 'Mr'),
  (2, 'Mrs'),
  (3, 'Miss'),
  (4, 'Ms'),
  (5, 'Dr'),
  (6, 'Prof'),
  (7, 'Rev'),
  (8, 'Adv');
