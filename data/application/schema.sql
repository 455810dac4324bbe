-- Schema of application.s3db, the application database the program opens read-only.
--
-- The ten quote tables below carry structure only: the quote model copies their
-- columns (through PRAGMA table_info) into its memory tables and never reads rows
-- from them. Column types follow the property types of the quote model:
--   text -> varchar(n), float -> double, date-time -> datetime, Boolean -> boolean,
--   int16 -> smallint, int32 -> integer, int64 -> bigint, uint64 -> unsigned bigint.
-- Columns that hold "Yes"/"No" or "T"/"F" texts although a Boolean property reads
-- them (special_quote, IS_TEMPLATE) are text. Sizes are metadata: SQLite does not
-- cut texts and the memory tables keep them whole.
--
-- Files of this folder run in this order: schema.sql, then the others by name.


-- Applicants and LifeAssureds: the union of both column lists.
CREATE TABLE QUOTE_CLIENT (
  age_next_birthday              smallint,
  GENDER                         varchar(255),
  USED_TOBACCO                   varchar(255),
  occupation_class               varchar(255),
  EDUCATION                      smallint,
  HEIGHT                         double,
  WEIGHT                         double,
  OCCUPATION                     smallint,
  MARITAL_STATUS                 smallint,
  IMPAIRMENT_CLASS               varchar(255),
  OVALIS_STATUS                  varchar(255),
  OVALIS_MEMBERSHIP              varchar(255),
  life_assured_income            double,
  other_income                   double,
  FITNESS_LEVEL                  varchar(255),
  GYM_VISITS                     varchar(255),
  EVENT_PARTICIPATION            integer,
  KSTI_DRIVER                    smallint,
  SPOUSE_EDUCATION               smallint,
  seq_no                         varchar(255),
  quote_code                     varchar(255),
  retirement_age                 smallint,
  UNDERWRITING_AMOUNT            double,
  SAR_INCOME_AMOUNT              double,
  SAR_MORTALITY_AMOUNT           double,
  SAR_DISABILITY_AMOUNT          double,
  SAR_DREAD_AMOUNT               double,
  SAR_COMBINED_AMOUNT            double,
  CRMCLIENTID                    bigint,
  DATE_OF_BIRTH                  datetime,
  RETIREMENT_BOOSTER_AGE         integer,
  monthly_net_income             double,
  SELF_EMPLOYED                  varchar(255),
  Max_Age_Req_Overridden         varchar(255),
  Min_Age_Req_Overridden         varchar(255),
  MAX_RET_AGE_REQ_OVERRIDDEN     varchar(255),
  MIN_RET_AGE_REQ_OVERRIDDEN     varchar(255),
  gross_professional_fees        double,
  turnover_less_cost_of_sales    double,
  WORK_TRAVELLING                double,
  WORK_ADMIN                     double,
  WORK_SUPERVISION               double,
  WORK_MANUAL_LABOUR             double,
  INTERACTIVE_OPTION             smallint,
  first_name                     varchar(255),
  second_name                    varchar(255),
  surname                        varchar(255),
  INDUSTRY                       varchar(255),
  NUMBEROFEMPLOYEES              unsigned bigint,
  TITLE                          smallint,
  AVERAGE_STEPS_TAKEN            varchar(255),
  ID                             varchar(255),
  FITNESS_SPRINT                 varchar(255),
  tax_status                     varchar(255),
  MATURITY_DATE                  datetime,
  FITNESS_OLYMPIC_DISTANCE       varchar(255),
  RESIDENTIAL_ADDRESS            varchar(255),
  RESIDENTIAL_ADDRESS_2          varchar(255),
  RESIDENTIAL_ADDRESS_3          varchar(255),
  RESIDENTIAL_ADDRESS_4          varchar(255),
  RESIDENTIAL_ADDRESS_CODE       varchar(255),
  POSTAL_ADDRESS                 varchar(255),
  POSTAL_ADDRESS_2               varchar(255),
  POSTAL_ADDRESS_3               varchar(255),
  POSTAL_ADDRESS_4               varchar(255),
  POSTAL_ADDRESS_CODE            varchar(255),
  CELL                           varchar(255),
  E_MAIL                         varchar(255),
  PREVIOUS_SURNAMES              varchar(255),
  ID_TYPE                        varchar(255),
  GUID                           varchar(40),        -- client-store GUID
  CONFORMING                     varchar(255),
  LEGAL_ENTITY                   boolean,
  TMP_LEGAL_ENTITY_TRADINGNAME   varchar(255),
  TMP_LEGAL_ENTITY_CONTACTPERSON varchar(255),       -- own column: the contact person must not overwrite the trading name
  RESIDENTIAL_ADDRESS_5          varchar(255),
  OVALIS_NEW_APP                 varchar(255),       -- "0" in Namibia
  DISTANCE                       varchar(255)
);

-- LifeRole and AppLifeRole.
CREATE TABLE QUOTE_CLIENT_ROLE (
  CLIENT_ROLE         varchar(255),       -- "1" life, "2" applicant
  QUOTE_CODE          varchar(255),
  QUOTE_CLIENT_SEQ_NO varchar(255)        -- the life or applicant SEQ_NO
);

-- Benefits.
CREATE TABLE LMR_BENEFIT (
  commission_maximum             double,
  commission_up_front            double,
  description                    varchar(255),
  benefit_term_type              varchar(255),
  benefit_term                   smallint,
  funding_option                 varchar(255),
  underwriting_option            varchar(255),
  avocation_loading_perc         double,
  occupation_loading_perc        double,
  medical_loading_percentage     double,
  occupation_loading             double,
  avocation_loading              double,
  medical_loading                double,
  sub_occupation_loading_perc    double,
  sub_avocation_loading_perc     double,
  sub_medical_loading_percentage double,
  sub_occupation_loading         double,
  sub_avocation_loading          double,
  sub_medical_loading            double,
  PAYMENT_DATE                   datetime,
  waiting_period                 smallint,
  life_assured_seq_no            varchar(255),
  sub_life_assured_seq_no        varchar(255),
  PORTFOLIO                      varchar(255),
  step_term                      smallint,
  access_to_cash                 varchar(255),
  growth_type                    varchar(255),
  growth_percentage              double,
  FUNDING_OPTION_PERC            double,
  insured_amount                 double,
  guarantee_option               varchar(255),
  total_premium                  double,
  monthly_premium                double,
  loading_premium                double,
  profit_margin                  double,
  underwriting_percentage        double,
  BENEFIT_PAYMENT_TERM           smallint,
  MONEY_SOURCE                   varchar(255),
  seq_no                         varchar(255),
  EXIT_FEE_TERM                  double,
  REDUCTION_IN_YIELD             double,
  REDUCTION_IN_YIELD_BOOSTER     double,
  NET_INVESTMENT_RETURN          double,
  NET_INVESTMENT_RETURN_BOOSTER  double,
  COMMISSION_UP_FRONT_VALUE      double,
  COMMISSION_AS_WHEN_VALUE       double,
  GUARANTEE_EXTENSION            smallint,
  SPECIAL_OFFER_DISCOUNT         double,
  PRODUCT_GUARANTEE_DISCOUNT     double,
  KSTI_GUARANTEED_DISCOUNT       double,
  PREMIUM_DISCOUNT               double,
  ANNUAL_FITNESS_DISCOUNT        double,
  LONGEVITY_DISCOUNT             double,
  first_year_commission          double,
  second_year_commission         double,
  guarantee_term                 integer,
  retirement_age                 smallint,
  commission_as_and_when_amount  double,
  SPECIFIC_DISCOUNT              double,
  BENEFIT_TERM_TEMP_CODE         varchar(255),
  commission_as_and_when         double,
  GUARANTEED_MATURITY_VALUE      double,
  growth_option                  varchar(255),
  IS_BOOSTED_RA                  boolean,
  RETURN_OF_PREMIUM              double,
  temporary_code                 varchar(255),
  BENEFIT_TYPE                   varchar(255),
  Min_Premium_Req_Overridden     varchar(255),
  Term_Req_Overridden            varchar(255),
  TOTALCOMM                      double,
  UPFRONTCOMM                    double,
  Min_Sum_Assured_Req_Overridden varchar(255),
  Max_Sum_Assured_Req_Overridden varchar(255),
  insured_amount_entered         boolean,
  MULTIPLE_OF_SALARY             double,
  PERC_OF_SALARY                 double,
  COMMUTATION_ALLOWED            varchar(255),
  TRF_PENALTY                    varchar(255),
  update_total_option            varchar(255),
  EXTENDED_BENEFIT_AMOUNT        double,
  NEED_LONGEVITY                 varchar(255),
  TAPERING_AGE                   smallint,
  AGE_RELATED                    boolean,
  GENERATED                      boolean,
  AVERAGE_DISCOUNT               double,
  BENEFIT_EXTRA_DESC             varchar(64),
  NON_MEDICAL_INTERACTIVE_DISC   double,
  ISWHOLELIFE_IP                 boolean,
  quote_code                     varchar(255),
  NEED_OTHER1_NAME               varchar(255),
  NEED_OTHER2_NAME               varchar(255),
  NEED_OTHER3_NAME               varchar(255),
  BENEFIT_NO                     integer             -- 1..n after renumbering, -1 on insert
);

-- RiderBenefits.
CREATE TABLE LMR_RIDER_BENEFIT (
  description                    varchar(255),
  insured_amount                 double,
  sub_life_assured_seq_no        varchar(255),
  benefit_term                   smallint,
  benefit_term_type              varchar(255),
  seq_no                         varchar(255),
  occupation_loading_perc        double,
  avocation_loading_perc         double,
  medical_loading_percentage     double,
  occupation_loading             double,
  avocation_loading              double,
  medical_loading                double,
  monthly_premium                double,
  loading_premium                double,
  profit_margin                  double,
  underwriting_percentage        double,
  WAITING_PERIOD                 integer,
  BENEFIT_PAYMENT_TERM           integer,
  guarantee_term                 smallint,
  RETURN_OF_PREMIUM              double,
  Min_Rider_Sum_Assured_Req_Over varchar(255),
  Max_Rider_Sum_Assured_Req_Over varchar(255),
  BENEFIT_TERM_TEMP_CODE         varchar(255),
  Term_Req_Overridden            varchar(255),
  MULTIPLE_OF_SALARY             double,
  temporary_code                 varchar(255),
  TAPERING_AGE                   smallint,
  Insured_amount_entered         boolean,
  sub_life_assured_details       varchar(255),
  quote_code                     varchar(255),
  life_assured_seq_no            varchar(255),       -- owning life
  BENEFIT_SEQ_NO                 varchar(255),       -- owning benefit
  RIDER_BENEFIT_EXTRA_DESC       varchar(64),
  BENEFIT_NO                     integer
);

-- LinkedBenefits: a benefit linked to a benefit on another life.
CREATE TABLE LMR_LINKED_BENEFIT (
  client_seq_NO         varchar(255),
  LINKED_BENEFIT_SEQ_NO varchar(255),
  benefit_Description   varchar(255),
  client_type           varchar(255),
  benefit_seq_no        varchar(255),
  quote_code            varchar(255),
  relationship          varchar(255)
);

-- BenefitQXValues.
CREATE TABLE LMR_BENEFIT_QXVALUES (
  quote_code          varchar(255),
  life_assured_seq_no varchar(255),
  benefit_seq_no      varchar(255),
  QXNr                smallint,
  QXValue             double,
  QXValue2            double,
  QXInactive          double,
  QXInactive2         double
);

-- RiderQXValues.
CREATE TABLE LMR_RIDER_QXVALUES (
  quote_code          varchar(255),
  life_assured_seq_no varchar(255),
  benefit_seq_no      varchar(255),
  rider_seq_no        varchar(255),
  QXNr                smallint,
  QXValue             double
);

-- LMRQuote: the one product-line quote row.
CREATE TABLE LMR_QUOTE (
  inception_date                  datetime,
  FREQUENCY                       varchar(255),
  special_quote                   varchar(5),
  SPECIAL_OFFER                   varchar(255),
  package_code                    integer,
  tax_status                      varchar(255),
  policy_fee                      double,
  value_adds                      double,
  first_year_total_commission     double,
  second_year_total_commission    double,
  FIRST_Y_POLICY_FEE_COMMISSION   double,
  SECOND_Y_POLICY_FEE_COMMISSION  double,
  TOTAL_GUARANTEED_DISCOUNT       double,
  TOTAL_FITNESS_DISCOUNT          double,
  TOTAL_SPECIAL_OFFER_DISCOUNT    double,
  TOTAL_PREMIUM_DISCOUNT          double,
  TOTAL_PRODUCT_GUARANTEE_DISCOUN double,
  TOTAL_KSTI_GUARANTEED_DISCOUNT  double,
  TOTAL_AVERAGE_DISCOUNT          double,
  TOTAL_SPECIFIC_DISCOUNT         double,
  TOTAL_MONTHLY_PREMIUM           double,
  OTHER_MATURITY_DATE             datetime,
  contractual_premium             double,
  Min_Premium_Req_Overridden      varchar(255),
  Inception_Date_Req_Overridden   varchar(255),
  policy_conforming               varchar(255),
  Benefit_Loading_Overridden      varchar(255),
  Rider_Loading_Overridden        varchar(255),
  TOTAL_AW_COMMISSION_AMOUNT      double,
  insurable_interest_subcode      integer,
  calculated_date                 datetime,
  PORTFOLIO_PREMIUM               double,
  insurable_interest              varchar(255),
  quote_code                      varchar(255)
);

-- Quote: the one quote row.
CREATE TABLE QUOTE (
  tariff_date               datetime,
  CRMCLIENTID               bigint,
  AMOUNT_TO_BE_UNDERWRITTEN varchar(255),
  SOURCE                    varchar(255),
  intermediary_code         varchar(255),
  intermediary_name         varchar(255),
  intermediary_type         integer,
  brokerage_code            varchar(255),
  brokerage_name            varchar(255),
  quote_type                varchar(255),
  product_range_code        varchar(255),
  product_code              varchar(255),
  PLAN_CODE                 varchar(255),
  code                      varchar(255),       -- the DOC code
  needs_code                varchar(255),       -- "BS", "GC" or empty
  requirement_code          varchar(255)        -- "RSK"
);

-- DOC: the one document header row.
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
  READ_ONLY                    varchar(1),         -- "F"
  VIA_ZAZIZOVIZ                varchar(1),         -- "F"
  ZAZIZOVIZ_REQUIRE_VALIDATION varchar(1)          -- "F"
);

-- Application message texts by code, in English and Afrikaans (rows: app_text.sql).
CREATE TABLE APP_TEXT (
  CODE            varchar(32) NOT NULL PRIMARY KEY,
  DESCRIPTION_ENG text,
  DESCRIPTION_AFR text,
  HELP_CTX        integer
);

-- Title abbreviations by title code, for client descriptions (rows: title.sql).
CREATE TABLE title (
  code         integer NOT NULL PRIMARY KEY,
  abbreviation varchar(16)
);

-- Content version of this database file; the first row counts.
CREATE TABLE DBINFO (
  DATA_VERSION varchar(32)
);
INSERT INTO DBINFO (DATA_VERSION) VALUES ('1.0.0');
