-- Application message texts of the life checks and the benefit and life detail checks,
-- in English and Afrikaans (APP_TEXT). A code another file also gives keeps the first text.

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.3',
   'Please select the life''s title.',
   'Kies asseblief die lewe se titel.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.4',
   'Please enter the life''s surname.',
   'Voer asseblief die lewe se van in.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.5',
   'Please enter the life''s date of birth.',
   'Voer asseblief die lewe se geboortedatum in.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.6',
   'Please select the life''s gender.',
   'Kies asseblief die lewe se geslag.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.7',
   'Please select the life''s marital status.',
   'Kies asseblief die lewe se huwelikstatus.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.8',
   'Please enter the life''s income or other income.',
   'Voer asseblief die lewe se inkomste of ander inkomste in.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.9',
   'The life''s income may not be negative.',
   'Die lewe se inkomste mag nie negatief wees nie.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.10',
   'The life''s other income may not be negative.',
   'Die lewe se ander inkomste mag nie negatief wees nie.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.11',
   'Please select the life''s education.',
   'Kies asseblief die lewe se opvoeding.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.12',
   'Please select the life''s occupation.',
   'Kies asseblief die lewe se beroep.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.13',
   'Please enter the life''s first name.',
   'Voer asseblief die lewe se voornaam in.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.15',
   'Please answer whether the life has used tobacco.',
   'Antwoord asseblief of die lewe tabak gebruik het.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.16',
   'This client is already a life on the quote.',
   'Hierdie kliënt is reeds ''n lewe op die kwotasie.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.71',
   'Please select the spouse''s education.',
   'Kies asseblief die gade se opvoeding.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.72',
   'This client is already a life on the quote and cannot be insured on the rider as well.',
   'Hierdie kliënt is reeds ''n lewe op die kwotasie en kan nie ook op die byvoordeel verseker word nie.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.80',
   'Please enter the surname, date of birth and gender of every funeral member.',
   'Voer asseblief die van, geboortedatum en geslag van elke begrafnislid in.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.81',
   'Please enter the cover amount of the extended family.',
   'Voer asseblief die dekkingsbedrag van die uitgebreide familie in.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.82',
   'Please enter the cover amount of the funeral member.',
   'Voer asseblief die dekkingsbedrag van die begrafnislid in.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.92',
   'Please enter the life''s weight.',
   'Voer asseblief die lewe se gewig in.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.93',
   'Please enter the life''s height.',
   'Voer asseblief die lewe se lengte in.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.101',
   'The student package needs an education above matric.',
   'Die studentepakket vereis ''n opvoeding hoër as matriek.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.102',
   'The student package is only for students.',
   'Die studentepakket is slegs vir studente.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.103',
   'Please select the life''s fitness level.',
   'Kies asseblief die lewe se fiksheidsvlak.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.106',
   'Please select the rewards-programme new-application option.',
   'Kies asseblief die nuwe-aansoek-opsie van die beloningsprogram.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.109',
   'Please select the life''s rewards-programme membership.',
   'Kies asseblief die lewe se lidmaatskap van die beloningsprogram.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.110',
   'Please select the life''s rewards-programme status.',
   'Kies asseblief die lewe se status in die beloningsprogram.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.113',
   'The height and weight give a body-mass index above 100. Please check them.',
   'Die lengte en gewig gee ''n liggaamsmassa-indeks bo 100. Kontroleer hulle asseblief.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.114',
   'Please enter both the height and the weight, or neither.',
   'Voer asseblief die lengte sowel as die gewig in, of geeneen nie.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.115',
   'The weight must lie between 25 and 250 kg.',
   'Die gewig moet tussen 25 en 250 kg wees.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.116',
   'The height must lie between 0.6 and 2.6 m.',
   'Die lengte moet tussen 0.6 en 2.6 m wees.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.117',
   'The first name may hold at most 40 characters.',
   'Die voornaam mag hoogstens 40 karakters bevat.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.118',
   'The second name may hold at most 40 characters.',
   'Die tweede naam mag hoogstens 40 karakters bevat.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.119',
   'The surname may hold at most 40 characters.',
   'Die van mag hoogstens 40 karakters bevat.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.125',
   'Please select the life''s active days.',
   'Kies asseblief die lewe se aktiewe dae.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.126',
   'Please enter the life''s health score.',
   'Voer asseblief die lewe se gesondheidtelling in.',
   0);
