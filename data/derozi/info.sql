-- SAMPLE DATA, written for this project: not the insurer's product model.
-- The content version of the sample product model; dbver.ini carries it.
INSERT INTO DBINFO (DATA_VERSION) VALUES ('2021.09.1-sample');
