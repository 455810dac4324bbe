-- Application message texts of the quote header and the check of every life (APP_TEXT),
-- in English and Afrikaans. DSNVAL.54 takes the name of the life that no benefit uses. A code
-- another file also gives keeps the first text. COVTRM.1 takes the name of a life and the
-- cover (description and code) it cannot have because its cover term would be shorter than a
-- year; that cover is not priced.

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.1',
   'Please select the tax status of the quote.',
   'Kies asseblief die belastingstatus van die kwotasie.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.2',
   'Please state whether the policy is to conform to the policy rules.',
   'Dui asseblief aan of die polis aan die polisvereistes moet voldoen.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.17',
   'Please select the applicant and enter the applicant''s first name.',
   'Kies asseblief die aansoeker en voer die aansoeker se voornaam in.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.18',
   'Please enter the applicant''s surname.',
   'Voer asseblief die aansoeker se van in.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.54',
   '%s is not insured under any benefit. Please add a benefit for this life or remove the life from the quote.',
   '%s is nie onder enige voordeel verseker nie. Voeg asseblief ''n voordeel vir hierdie lewe by of verwyder die lewe van die kwotasie.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.73',
   'Please select the premium frequency.',
   'Kies asseblief die premiefrekwensie.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('DSNVAL.111',
   'Please state whether the amount is to be underwritten.',
   'Dui asseblief aan of die bedrag onderskryf moet word.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('INTERM.10',
   'Please enter the intermediary''s name and code.',
   'Voer asseblief die tussenganger se naam en kode in.',
   0);

INSERT OR IGNORE INTO APP_TEXT (CODE, DESCRIPTION_ENG, DESCRIPTION_AFR, HELP_CTX) VALUES
  ('COVTRM.1',
   '%s cannot be covered by %s: the cover term would be shorter than a year, so this cover is not priced. Please remove it from the quote or check the date of birth.',
   '%s kan nie deur %s gedek word nie: die dekkingstermyn sou korter as ''n jaar wees, dus word hierdie dekking nie geprys nie. Verwyder dit asseblief van die kwotasie of kontroleer die geboortedatum.',
   0);
