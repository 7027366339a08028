-- Version 25 over the tables of version 24: the link of materials and data
-- sources.
CREATE TABLE Material_Datasource (material_nr LONG, datasource_nr LONG);
