-- The schema of a version-1 database file, as the first release created it.
CREATE TABLE NeedGLClient (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ClientID INTEGER,
    ClientName TEXT
) STRICT;
CREATE TABLE NeedGLClientGGP (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ClientID INTEGER,
    GGPID INTEGER
) STRICT;
CREATE TABLE TBuy (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT,
    Code TEXT,
    ClientType INTEGER,
    UserType INTEGER DEFAULT 0,
    ClientUseFor INTEGER,
    AreaClass INTEGER,
    City TEXT,
    Address TEXT,
    PostCode TEXT,
    HomePage TEXT,
    LinkName TEXT,
    Tel TEXT,
    Mobile TEXT,
    EMail TEXT,
    Desp TEXT,
    SFCode TEXT,
    TrackDate TEXT CHECK (TrackDate GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    TrackStu INTEGER,
    YXClass INTEGER,
    Sex INTEGER,
    Fax TEXT,
    TaxCode TEXT,
    Bank TEXT,
    BankNo TEXT,
    SFSn TEXT,
    JGSn TEXT,
    LinkTel TEXT,
    RecordDate TEXT CHECK (RecordDate GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    PreHoldStart TEXT CHECK (PreHoldStart GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    PreHoldEnd TEXT CHECK (PreHoldEnd GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    SalerID INTEGER
) STRICT;
CREATE TABLE TBuyLinker (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    MainID INTEGER,
    Name TEXT,
    Duty TEXT,
    Email TEXT,
    WorkTel TEXT,
    Mobile TEXT,
    Fax TEXT,
    SFCode TEXT
) STRICT;
CREATE TABLE TChgRec (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    MainBillID TEXT,
    OcrTime TEXT CHECK (OcrTime GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    ChgContent TEXT,
    ChgDate TEXT CHECK (ChgDate GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    DealStu INTEGER
) STRICT;
CREATE TABLE TContract (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    BillID TEXT,
    RecDate TEXT CHECK (RecDate GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    ClientID INTEGER,
    SalerID INTEGER,
    PubStart TEXT CHECK (PubStart GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    PubEnd TEXT CHECK (PubEnd GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    PubContent TEXT,
    PreTotal REAL,
    OtherCust REAL,
    ZK REAL,
    Total REAL,
    Desp TEXT,
    TrueContractNo TEXT,
    FinStu INTEGER,
    NeedFP INTEGER,
    StoreAdd TEXT,
    OcrYear TEXT,
    OcrQuarter TEXT,
    OcrMonth TEXT,
    SHHintBZ INTEGER NOT NULL DEFAULT 0,
    CBGGZJ REAL NOT NULL DEFAULT 0,
    CBHMZZ REAL NOT NULL DEFAULT 0,
    CBYWF REAL NOT NULL DEFAULT 0,
    CBYJJT REAL NOT NULL DEFAULT 0,
    CBJTF REAL NOT NULL DEFAULT 0,
    CBSK REAL NOT NULL DEFAULT 0,
    CBOther REAL NOT NULL DEFAULT 0,
    CBTotal REAL NOT NULL DEFAULT 0,
    CBDesp TEXT,
    CheckStu INTEGER,
    PubContentFJName TEXT,
    ZKTotalDesp REAL,
    ML REAL
) STRICT;
CREATE TABLE TContractDetail (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    MainID INTEGER,
    GGPID INTEGER NOT NULL,
    GGPCode TEXT,
    GGPName TEXT,
    GGPType TEXT,
    GGPStyle TEXT,
    AreaClass TEXT,
    Unit INTEGER,
    SouPrice REAL,
    PriceZK REAL,
    Price REAL,
    Qty REAL,
    PubCust REAL,
    MakeCust INTEGER,
    Total REAL,
    IsZS INTEGER DEFAULT 0,
    Desp TEXT,
    FTYYE REAL
) STRICT;
CREATE TABLE TContractDetailSK (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    MainID INTEGER,
    BillID TEXT,
    SKDate TEXT CHECK (SKDate GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    SKTotal REAL,
    SKDesp TEXT,
    DealStu INTEGER
) STRICT;
CREATE TABLE TContractFJ (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    MainID INTEGER,
    FJName TEXT,
    ExdNAME TEXT,
    FileName TEXT
) STRICT;
CREATE TABLE TContractHK (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    BillID TEXT,
    MainBillID TEXT,
    BillType INTEGER,
    OcrTime TEXT CHECK (OcrTime GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    ClientID INTEGER,
    HKTotal REAL,
    ProjectStu TEXT,
    Desp TEXT,
    OcrYear TEXT,
    OcrMonth TEXT,
    OcrDay TEXT
) STRICT;
CREATE TABLE TDepart (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DepartName TEXT
) STRICT;
CREATE TABLE TEmployee (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT,
    Code TEXT,
    Sex INTEGER,
    Tel TEXT,
    Address TEXT,
    PostCode TEXT,
    EMail TEXT,
    IsSystemUser INTEGER,
    WorkStu INTEGER,
    Desp TEXT,
    Pass TEXT,
    DepartID INTEGER
) STRICT;
CREATE TABLE TGGP (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ClassCode TEXT,
    GGPCode TEXT,
    MideaType TEXT,
    MideaStyle TEXT,
    AreaClass TEXT,
    AreaClassPY TEXT,
    Address TEXT,
    AddressPY TEXT,
    Size TEXT,
    GWidth REAL,
    GHeight REAL,
    AreaCount REAL,
    Price REAL,
    Unit INTEGER,
    CBPrice REAL,
    UseStu INTEGER,
    SalerID INTEGER,
    Desp TEXT,
    DPosition TEXT,
    DRoute TEXT,
    ZMStyle TEXT,
    SQ TEXT,
    RLL TEXT,
    CLL TEXT,
    ZSTime TEXT,
    ViewStep TEXT,
    MultiPrice TEXT,
    JS TEXT,
    Province TEXT,
    City TEXT,
    Area TEXT,
    YXStart TEXT CHECK (YXStart GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    YXEnd TEXT CHECK (YXEnd GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    SelfDField1 TEXT,
    SelfDField2 TEXT,
    SelfDField3 TEXT,
    SelfDField4 TEXT,
    SelfDField5 TEXT,
    HasBZ INTEGER,
    WD REAL,
    JD REAL,
    PosBandID INTEGER,
    SelectStu INTEGER,
    ActStu INTEGER,
    XZDesp TEXT,
    Livelyland TEXT
) STRICT;
CREATE TABLE TGGPClass (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    TypeCode TEXT,
    TypeName TEXT,
    ParTypeCode TEXT,
    nLeveal INTEGER
) STRICT;
CREATE TABLE TGGPFJ (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    MainID INTEGER,
    FJName TEXT,
    FJType INTEGER,
    FileName TEXT,
    MapType INTEGER
) STRICT;
CREATE TABLE TLoan (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    BillID TEXT,
    RecDate TEXT CHECK (RecDate GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    ProvID INTEGER,
    JBRID INTEGER,
    LoanStart TEXT CHECK (LoanStart GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    LoanEnd TEXT CHECK (LoanEnd GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    NeedTotal REAL,
    OtherCust REAL,
    ZKTotal REAL,
    Total REAL,
    Desp TEXT,
    FinStu INTEGER
) STRICT;
CREATE TABLE TLoanDetailGGP (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    MainID INTEGER,
    GGPID INTEGER,
    GGPCode TEXT,
    GGPName TEXT,
    GGPType TEXT,
    GGPStyle TEXT,
    AreaClass TEXT,
    Unit INTEGER,
    Price REAL,
    Qty REAL,
    Total REAL
) STRICT;
CREATE TABLE TLoanDetailZF (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    MainID INTEGER,
    BillID TEXT,
    ZFDesp TEXT,
    ZFDate TEXT CHECK (ZFDate GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    ZFTotal REAL,
    DealStu INTEGER NOT NULL DEFAULT 0
) STRICT;
CREATE TABLE TLoanFK (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    BillID TEXT,
    BillType INTEGER,
    ClientID INTEGER,
    MainBillID TEXT,
    OcrTime TEXT CHECK (OcrTime GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    OcrYear TEXT,
    OcrMonth TEXT,
    OcrDay TEXT,
    HKTotal REAL,
    Desp TEXT
) STRICT;
CREATE TABLE TPara (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    EntName TEXT,
    EntAddress TEXT,
    EntTele TEXT,
    SysTitle TEXT,
    GGPGL INTEGER,
    SHHintDays INTEGER,
    DQHintDays INTEGER,
    SKHintDays INTEGER,
    FKHintDays INTEGER,
    ChgHintDays INTEGER,
    ContractTitle TEXT,
    GetBillID TEXT,
    GGPShowMapType INTEGER,
    MapVer INTEGER,
    BZFontColor INTEGER,
    BZBackColor INTEGER,
    LogPass TEXT,
    YXClass TEXT,
    ClientVer TEXT
) STRICT;
CREATE TABLE TPreClientDetail (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    MainID INTEGER,
    TrackerName TEXT,
    TrackDesp TEXT,
    TrackDate TEXT CHECK (TrackDate GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    TrackResult INTEGER,
    TrackResultDesp TEXT
) STRICT;
CREATE TABLE TPreHoldDetail (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    MainID INTEGER,
    GGPID INTEGER NOT NULL,
    GGPCode TEXT,
    GGPName TEXT,
    GGPType TEXT,
    GGPStyle TEXT,
    AreaClass TEXT,
    Unit INTEGER,
    Price REAL,
    Qty REAL,
    Total REAL,
    PreHoldStart TEXT CHECK (PreHoldStart GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    PreHoldEnd TEXT CHECK (PreHoldEnd GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    DealStu INTEGER
) STRICT;
CREATE TABLE TProvider (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    TypeCode TEXT,
    ClientName TEXT,
    ClientCode TEXT,
    LinkName TEXT,
    Tele TEXT,
    MobileCode TEXT,
    Fax TEXT,
    Address TEXT,
    PostCode TEXT,
    HomePage TEXT,
    EMail TEXT,
    TaxCode TEXT,
    Bank TEXT,
    BankNo TEXT,
    Desp TEXT,
    PayStyle TEXT,
    RecTime TEXT DEFAULT (datetime('now','localtime')) CHECK (RecTime GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')
) STRICT;
CREATE TABLE TProviderClass (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    TypeCode TEXT,
    TypeName TEXT,
    ParTypeCode TEXT,
    nLeveal INTEGER
) STRICT;
CREATE TABLE TSelfDataField (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ShowField1 INTEGER,
    ShowField2 INTEGER,
    ShowField3 INTEGER,
    ShowField4 INTEGER,
    ShowField5 INTEGER,
    FieldName1 TEXT,
    FieldName2 TEXT,
    FieldName3 TEXT,
    FieldName4 TEXT,
    FieldName5 TEXT,
    FieldWidth1 INTEGER,
    FieldWidth2 INTEGER,
    FieldWidth3 INTEGER,
    FieldWidth4 INTEGER,
    FieldWidth5 INTEGER
) STRICT;
CREATE TABLE TXZDetail (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    GGPID INTEGER,
    OcrTime TEXT CHECK (OcrTime GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    Recorder INTEGER,
    XZContent TEXT
) STRICT;

CREATE VIEW V_GGPDate AS
    SELECT TContractDetail.ID AS ID, TContractDetail.MainID AS MainID, TContractDetail.GGPID AS GGPID,
           TContract.PubStart AS PubStart, TContract.PubEnd AS PubEnd
    FROM TContractDetail INNER JOIN TContract ON TContractDetail.MainID = TContract.ID;
CREATE VIEW V_PROV AS
    SELECT ProvID FROM TLoan
    UNION ALL SELECT ClientID AS ProvID FROM TLoanFK;
CREATE INDEX IX_TContractDetail_GGPID ON TContractDetail (GGPID, ID);
CREATE INDEX IX_TContractDetail_MainID ON TContractDetail (MainID);
CREATE INDEX IX_TContract_BillID ON TContract (BillID);
CREATE INDEX IX_TContract_Client ON TContract (ClientID, RecDate);
CREATE INDEX IX_TContractHK_Bill ON TContractHK (MainBillID, BillID);
CREATE INDEX IX_TContractDetailSK_Bill ON TContractDetailSK (BillID, SKDate);
CREATE INDEX IX_TChgRec_Bill ON TChgRec (MainBillID, ChgDate);
CREATE INDEX IX_TLoanFK_Bill ON TLoanFK (MainBillID);
CREATE INDEX IX_TLoanDetailZF_Bill ON TLoanDetailZF (BillID, ZFDate);
CREATE INDEX IX_TLoan_BillID ON TLoan (BillID);
CREATE INDEX IX_TPreClientDetail_Main ON TPreClientDetail (MainID, TrackDate);
CREATE INDEX IX_TPreHoldDetail_GGPID ON TPreHoldDetail (GGPID);
CREATE INDEX IX_TGGP_ClassCode ON TGGP (ClassCode);
CREATE UNIQUE INDEX IX_TEmployee_Code ON TEmployee (Code);
