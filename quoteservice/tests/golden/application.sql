-- A small application database for the quote-file tests: the ten quote tables with
-- the columns the quote model, the quote file and the VXP document read by name, and
-- one column of every declared type the shipped database uses, so that a saved quote
-- can be written out by hand.

CREATE TABLE QUOTE_CLIENT (
  SEQ_NO              varchar(255),
  QUOTE_CODE          varchar(255),
  TITLE               smallint,
  FIRST_NAME          varchar(255),
  SURNAME             varchar(255),
  DATE_OF_BIRTH       datetime,
  ID                  varchar(255),
  ID_TYPE             varchar(255),
  CELL                varchar(255),
  E_MAIL              varchar(255),
  CRMCLIENTID         bigint,
  MARITAL_STATUS      smallint,
  EDUCATION           smallint,
  SPOUSE_EDUCATION    smallint,
  OCCUPATION          smallint,
  age_next_birthday   smallint,
  life_assured_income double,
  OTHER_INCOME        double,
  WORK_TRAVELLING     double,
  WORK_ADMIN          double,
  WORK_SUPERVISION    double,
  WORK_MANUAL_LABOUR  double,
  LEGAL_ENTITY        boolean,
  NUMBEROFEMPLOYEES   unsigned bigint
);

CREATE TABLE QUOTE_CLIENT_ROLE (
  CLIENT_ROLE         varchar(255),
  QUOTE_CODE          varchar(255),
  QUOTE_CLIENT_SEQ_NO varchar(255)
);

CREATE TABLE LMR_BENEFIT (
  quote_code              varchar(255),
  life_assured_seq_no     varchar(255),
  seq_no                  varchar(255),
  BENEFIT_NO              integer,
  description             varchar(255),
  BENEFIT_EXTRA_DESC      varchar(64),
  BENEFIT_TYPE            varchar(1),
  sub_life_assured_seq_no varchar(255),
  insured_amount          double,
  total_premium           double,
  insured_amount_entered  boolean,
  benefit_term            smallint,
  PAYMENT_DATE            datetime
);

CREATE TABLE LMR_RIDER_BENEFIT (
  quote_code          varchar(255),
  life_assured_seq_no varchar(255),
  BENEFIT_SEQ_NO      varchar(255),
  seq_no              varchar(255),
  description         varchar(255),
  insured_amount      double,
  monthly_premium     double
);

CREATE TABLE LMR_LINKED_BENEFIT (
  client_seq_NO         varchar(255),
  LINKED_BENEFIT_SEQ_NO varchar(255),
  benefit_Description   varchar(255),
  client_type           varchar(255),
  benefit_seq_no        varchar(255),
  quote_code            varchar(255),
  relationship          varchar(255)
);

CREATE TABLE LMR_BENEFIT_QXVALUES (
  quote_code          varchar(255),
  life_assured_seq_no varchar(255),
  benefit_seq_no      varchar(255),
  QXNr                smallint,
  QXValue             double
);

CREATE TABLE LMR_RIDER_QXVALUES (
  quote_code          varchar(255),
  life_assured_seq_no varchar(255),
  benefit_seq_no      varchar(255),
  rider_seq_no        varchar(255),
  QXNr                smallint,
  QXValue             double
);

CREATE TABLE LMR_QUOTE (
  inception_date                 datetime,
  FREQUENCY                      varchar(255),
  special_quote                  varchar(5),
  package_code                   integer,
  tax_status                     varchar(255),
  policy_conforming              varchar(255),
  TOTAL_KSTI_GUARANTEED_DISCOUNT double,
  TOTAL_MONTHLY_PREMIUM          double,
  insurable_interest_subcode     integer,
  calculated_date                datetime,
  insurable_interest             varchar(255),
  quote_code                     varchar(255)
);

CREATE TABLE QUOTE (
  tariff_date        datetime,
  CRMCLIENTID        bigint,
  SOURCE             varchar(255),
  intermediary_code  varchar(255),
  intermediary_name  varchar(255),
  intermediary_type  integer,
  brokerage_code     varchar(255),
  brokerage_name     varchar(255),
  quote_type         varchar(255),
  product_range_code varchar(255),
  PLAN_CODE          varchar(255),
  code               varchar(255),
  requirement_code   varchar(255)
);

CREATE TABLE DOC (
  DOC_CODE                     varchar(255),
  TYPE_ID                      varchar(255),
  DOC_TYPE                     varchar(255),
  ALIAS                        varchar(255),
  PROGRAM_VERSION              varchar(255),
  CREATE_DATE                  datetime,
  MODULE_VERSION               varchar(255),
  IS_TEMPLATE                  varchar(5),
  IS_VISIBLE                   varchar(255),
  REF_NO                       varchar(255),
  APP_DB_DATA_VERSION          varchar(255),
  APP_DB_VERSION               varchar(255),
  PM_DB_DATA_VERSION           varchar(255),
  PM_DB_VERSION                varchar(255),
  VERSION_                     varchar(255),
  PREVIEW_LANGUAGE             varchar(1),
  CREATE_TIME                  datetime,
  READ_ONLY                    varchar(1),
  VIA_ZAZIZOVIZ                varchar(1),
  ZAZIZOVIZ_REQUIRE_VALIDATION varchar(1)
);
