-- Sample data (ours, not the insurer's): the lookup lists of the client details editor.
-- Titles 11 to 13 go with the first gender item (12 single, 13 married) and 14 with the
-- second; the gender list is read in row order, male first.
INSERT INTO title (code, abbreviation) VALUES
  (11, 'Mnr'),
  (12, 'Master'),
  (13, 'Sir'),
  (14, 'Mev');

CREATE TABLE gender (
  code        integer NOT NULL PRIMARY KEY,
  description varchar(16)
);
INSERT INTO gender (code, description) VALUES
  (1, 'Male'),
  (2, 'Female');

CREATE TABLE education (
  code        integer NOT NULL PRIMARY KEY,
  description varchar(64)
);
INSERT INTO education (code, description) VALUES
  (1, 'Grade 11 or lower'),
  (2, 'Grade 12 (matric)'),
  (3, 'Matric and a 3-year diploma or degree'),
  (4, 'Matric and a 4-year degree'),
  (5, 'Postgraduate degree');

CREATE TABLE maritalstatus (
  code        integer NOT NULL PRIMARY KEY,
  description varchar(32)
);
INSERT INTO maritalstatus (code, description) VALUES
  (1, 'Single'),
  (2, 'Divorced'),
  (3, 'Married'),
  (4, 'Widowed'),
  (5, 'Living together');

CREATE TABLE OVALIS_MEMBERSHIP (
  CODE        varchar(2) NOT NULL PRIMARY KEY,
  DESCRIPTION varchar(64)
);
INSERT INTO OVALIS_MEMBERSHIP (CODE, DESCRIPTION) VALUES
  ('NM', 'No membership'),
  ('CM', 'Current member'),
  ('NA', 'Main member of a new application'),
  ('NS', 'Spouse or dependant of a new application');

CREATE TABLE OVALIS_STATUS (
  CODE        varchar(1) NOT NULL PRIMARY KEY,
  DESCRIPTION varchar(32)
);
INSERT INTO OVALIS_STATUS (CODE, DESCRIPTION) VALUES
  ('B', 'Blue'),
  ('S', 'Silver'),
  ('G', 'Gold'),
  ('P', 'Platinum'),
  ('C', 'Diamond'),
  ('W', 'New member (welcome)'),
  ('V', 'Vested'),
  ('X', 'Lapsed'),
  ('Y', 'Suspended'),
  ('Z', 'Unknown');

-- The family size of a new membership with its monthly membership fee in rand.
CREATE TABLE OVALIS_NEW_OPTIONS (
  CODE        varchar(2) NOT NULL PRIMARY KEY,
  DESCRIPTION varchar(64),
  PREMIUM     REAL
);
INSERT INTO OVALIS_NEW_OPTIONS (CODE, DESCRIPTION, PREMIUM) VALUES
  ('1', 'Single', 290),
  ('2', 'Family of two', 435),
  ('3', 'Family of three or more', 560.5);

CREATE TABLE TAX_STATUS (
  CODE        varchar(1) NOT NULL PRIMARY KEY,
  DESCRIPTION varchar(32)
);
INSERT INTO TAX_STATUS (CODE, DESCRIPTION) VALUES
  ('N', 'Natural person'),
  ('C', 'Company'),
  ('T', 'Trust');
