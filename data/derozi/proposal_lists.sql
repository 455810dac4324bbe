-- SAMPLE DATA, written for this project: not the insurer's product model.
-- The work tables the proposal copies at its start: the illustration rows of a quote
-- (shipped empty, so that a fresh copy counts as not yet filled), the retirement-booster
-- table (rows are the booster build-up of the quote being shown, so none ship), and
-- the waiting-period and medical-requirement lists, refilled per benefit or life from
-- the product rules; their one row each only shows the columns' form.
CREATE TABLE MAINILLVALUES (
  MTABLECODE varchar(20), MYEAR varchar(20), MAGE integer, MDURATION integer,
  MLOWRATE double, MHIGHRATE double, MCASHLOW double, MCASHHIGH double, MPREMIUM double,
  MSUMASSURED double, MSUMASSUREDR1 double, MSUMASSUREDR2 double,
  MBNFTSEQNO varchar(20), MLIFESEQNO varchar(20), MTABLECODER1 varchar(20), MTABLECODER2 varchar(20),
  MEXITFEEPERC double);
CREATE TABLE BOOSTERVALUES (
  TABLECODE varchar(10), BENEFITLEVEL varchar(1),
  COL1 double, COL2 double, COL3 double, COL4 double, COL5 double, COL6 double, COL7 double, COL8 double,
  COL9 double);
-- Waiting period in months (WTLEN) and its text.
CREATE TABLE TBLFPDWAITPF (WTLEN integer, WTTXT varchar(50));
INSERT INTO TBLFPDWAITPF VALUES (3, '3 Months');
-- One medical requirement: hyphen, code and text.
CREATE TABLE TBLNBRMEDPF (NMSTHYPHEN varchar(5), NMSTVCODE varchar(10), NMSTVDSC varchar(100));
INSERT INTO TBLNBRMEDPF VALUES ('', 'A', 'Personal medical questionnaire');
