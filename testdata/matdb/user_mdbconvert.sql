-- A user database in the oldest shape, as the converter of the Access
-- material database writes it: ten tables, the catalogs without Deleted,
-- the layers with a material column and no type, no History.  Rows as the
-- converter numbers them (user rows count down from -1; a reference to a
-- shipped catalog became -1).
CREATE TABLE if NOT EXISTS "Material" ("Material_Nr" integer PRIMARY KEY, "Name" text, "Info_Text" text,
  "Color" integer, "Gener_F1" integer, "Gener_Methode_F1" integer, "Gener_F2" integer, "Gener_F3" integer,
  "Gener_Methode_F23" integer, "Gener_F4" integer, "Gener_F6" integer, "Ravo_Mat" integer, "Kind" integer,
  "Change_Nr" integer, "Date" datetime, "Update" datetime, "Deleted" integer);
CREATE TABLE if NOT EXISTS "Material_Quantity" ("Material_Nr" integer PRIMARY KEY, "Bulk_Density" double,
  "Porosity" double, "Specific_Heat_Capacity_Dry" double, "Thermal_Conductivity_Dry" double,
  "Vapour_Diffusion_Resistance_Dry" double, "Reference_Water_Content" double, "Free_Water_Saturation" double,
  "Water_Absorption_Coefficient" double, "Thermal_Conductivity_Supplement" double, "Typical_Water_Content" double,
  "Additional_RH" double, "Additional_Water_Content" double, "Drying_Factor" double,
  "Thermal_Conductivity_Supplement_T" double, "Thermal_Conductivity_Designvalue" double);
CREATE TABLE IF NOT EXISTS "Material_Materialcatalogue" ("Material_Nr" INTEGER, "Catalogue_Nr" INTEGER,
  PRIMARY KEY ("Material_Nr", "Catalogue_Nr"));
CREATE TABLE IF NOT EXISTS "Material_Materialfunction" ("Material_Nr" INTEGER, "Function_Nr" INTEGER,
  "Value_X" DOUBLE, "Value_Y" DOUBLE, PRIMARY KEY ("Material_Nr", "Function_Nr", Value_X ASC));
CREATE TABLE IF NOT EXISTS "Material_Thickness" ("Material_Nr" INTEGER, "Thickness" DOUBLE,
  PRIMARY KEY ("Material_Nr", "Thickness"));
CREATE TABLE IF NOT EXISTS "Materialcatalogue" ("Catalogue_Nr" INTEGER PRIMARY KEY, "Name" TEXT,
  "Catalogue_Nr_Parent" INTEGER);
CREATE TABLE IF NOT EXISTS "Constructioncatalogue" ("Catalogue_Nr" INTEGER PRIMARY KEY, "Name" TEXT,
  "Catalogue_Nr_Parent" INTEGER);
CREATE TABLE IF NOT EXISTS "Construction" ("Construction_Nr" INTEGER PRIMARY KEY, "Name" TEXT,
  "Info_Text" TEXT, "RT_Value" DOUBLE, "Frame_Construction" INTEGER, "Deleted" INTEGER);
CREATE TABLE IF NOT EXISTS "Construction_Material" ("Construction_Nr" INTEGER, "Material_Nr" INTEGER,
  "Position_" INTEGER, "Thickness" DOUBLE, "Changed" INTEGER, PRIMARY KEY ("Construction_Nr", "Material_Nr",
  "Position_"));
CREATE TABLE IF NOT EXISTS "Construction_Constructioncatalogue" ("Construction_Nr" INTEGER,
  "Catalogue_Nr" INTEGER, PRIMARY KEY ("Construction_Nr", "Catalogue_Nr"));

-- Two material catalogs; the first got -1, the number of the root that the
-- migration adds.
insert into Materialcatalogue (Catalogue_Nr,Name,Catalogue_Nr_Parent) Values(-1,'Eigene Putze',-1);
insert into Materialcatalogue (Catalogue_Nr,Name,Catalogue_Nr_Parent) Values(-2,'Dämmstoffe',-1);

-- Three materials; the third is deleted and also filed in catalog -7,
-- which does not exist.
insert into Material (Material_Nr,Color,Gener_F1,Gener_Methode_F1,Gener_F2,Gener_F3,Gener_Methode_F23,Gener_F4,
  Gener_F6,Name,Info_Text,Kind,"Date","Update","Deleted","Change_Nr","Ravo_Mat")
  Values(-1,255,1,0,1,0,1,0,0,'Kalkputz eigen','Innenputz',0,1262304000000,1262304000000,0,0,1);
insert into Material (Material_Nr,Color,Gener_F1,Gener_Methode_F1,Gener_F2,Gener_F3,Gener_Methode_F23,Gener_F4,
  Gener_F6,Name,Info_Text,Kind,"Date","Update","Deleted","Change_Nr","Ravo_Mat")
  Values(-2,128,0,0,0,0,0,0,0,'Holzweichfaser',NULL,0,1262304000000,1264982400000,0,0,1);
insert into Material (Material_Nr,Color,Gener_F1,Gener_Methode_F1,Gener_F2,Gener_F3,Gener_Methode_F23,Gener_F4,
  Gener_F6,Name,Info_Text,Kind,"Date","Update","Deleted","Change_Nr","Ravo_Mat")
  Values(-3,0,0,0,0,0,0,0,0,'Alter Putz','nicht mehr',0,1262304000000,1262304000000,1,0,1);

insert into Material_Quantity (Material_Nr,Bulk_Density,Porosity,Specific_Heat_Capacity_Dry,
  Thermal_Conductivity_Dry,Vapour_Diffusion_Resistance_Dry,Additional_RH,Additional_water_Content,
  Reference_Water_Content,Free_Water_Saturation,Water_Absorption_Coefficient,Thermal_Conductivity_Supplement,
  Typical_Water_Content,Drying_Factor,Thermal_Conductivity_Supplement_T,Thermal_Conductivity_DesignValue)
  Values(-1,'1600','0.3','850','0.7','12',NULL,NULL,'30','250','0.05','0.001','8','3',NULL,'0.8');
insert into Material_Quantity (Material_Nr,Bulk_Density,Porosity,Specific_Heat_Capacity_Dry,
  Thermal_Conductivity_Dry,Vapour_Diffusion_Resistance_Dry)
  Values(-2,'150','0.9','2000','0.04','3');
insert into Material_Quantity (Material_Nr,Bulk_Density) Values(-3,'1800');

insert into Material_Materialcatalogue (Material_Nr,Catalogue_Nr) Values(-1,-1);
insert into Material_Materialcatalogue (Material_Nr,Catalogue_Nr) Values(-2,-2);
insert into Material_Materialcatalogue (Material_Nr,Catalogue_Nr) Values(-2,-1);
insert into Material_Materialcatalogue (Material_Nr,Catalogue_Nr) Values(-3,-2);
insert into Material_Materialcatalogue (Material_Nr,Catalogue_Nr) Values(-3,-7);

insert into Material_Materialfunction (Material_Nr,Function_Nr,Value_X,Value_Y) Values(-1,1,'0','0');
insert into Material_Materialfunction (Material_Nr,Function_Nr,Value_X,Value_Y) Values(-1,1,'0.8','20');
insert into Material_Materialfunction (Material_Nr,Function_Nr,Value_X,Value_Y) Values(-1,5,'0','12');
insert into Material_Thickness (Material_Nr,Thickness) Values(-1,'0.015');
insert into Material_Thickness (Material_Nr,Thickness) Values(-1,'0.01');

-- Constructions; the first is also filed in catalog -4, which does not
-- exist, and has a layer of shipped material 11.
insert into Constructioncatalogue (Catalogue_Nr,Name,Catalogue_Nr_Parent) Values(-1,'Wände',-1);
insert into Construction (Construction_Nr,Name,Info_Text,RT_Value,Frame_Construction,"Deleted")
  Values(-1,'Aussenwand eigen','mit Putz','2.5',0,0);
insert into Construction (Construction_Nr,Name,Info_Text,RT_Value,Frame_Construction,"Deleted")
  Values(-2,'Abgerissen',NULL,'1',0,1);
insert into Construction_Constructioncatalogue (Construction_Nr,Catalogue_Nr) Values(-1,-1);
insert into Construction_Constructioncatalogue (Construction_Nr,Catalogue_Nr) Values(-1,-4);
insert into Construction_Constructioncatalogue (Construction_Nr,Catalogue_Nr) Values(-2,-1);
insert into Construction_Material (Construction_Nr,Material_Nr,Position_,Thickness) Values(-1,-1,2,'0.015');
insert into Construction_Material (Construction_Nr,Material_Nr,Position_,Thickness) Values(-1,11,1,'0.24');
