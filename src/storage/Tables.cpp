#include "storage/Tables.h"

// The tables of the program's database. Keys are "ID" throughout; dates are
// text in one fixed form so that text order is time order on every engine.
// A column added later names its step: text("Memo").from(5).

namespace schema {

namespace {
ColumnBuilder key() { return ColumnBuilder("ID", Type::Key); }
ColumnBuilder integer(const char* name) { return ColumnBuilder(name, Type::Integer); }
ColumnBuilder real(const char* name) { return ColumnBuilder(name, Type::Real); }
ColumnBuilder text(const char* name) { return ColumnBuilder(name, Type::Text); }
ColumnBuilder date(const char* name) { return ColumnBuilder(name, Type::DateTime); }
}  // namespace

const QList<Table>& tables()
{
    static const QList<Table> all = {
        {QStringLiteral("NeedGLClient"), {
            key(), integer("ClientID"), text("ClientName")}},
        {QStringLiteral("NeedGLClientGGP"), {
            key(), integer("ClientID"), integer("GGPID")}},
        {QStringLiteral("TBuy"), {
            key(), text("Name"), text("Code"), integer("ClientType"), integer("UserType").byDefault("0"),
            integer("ClientUseFor"), integer("AreaClass"), text("City"), text("Address"), text("PostCode"),
            text("HomePage"), text("LinkName"), text("Tel"), text("Mobile"), text("EMail"), text("Desp"),
            text("SFCode"), date("TrackDate"), integer("TrackStu"), integer("YXClass"), integer("Sex"),
            text("Fax"), text("TaxCode"), text("Bank"), text("BankNo"), text("SFSn"), text("JGSn"),
            text("LinkTel"), date("RecordDate"), date("PreHoldStart"), date("PreHoldEnd"), integer("SalerID")}},
        {QStringLiteral("TBuyLinker"), {
            key(), integer("MainID"), text("Name"), text("Duty"), text("Email"), text("WorkTel"),
            text("Mobile"), text("Fax"), text("SFCode")}},
        {QStringLiteral("TChgRec"), {
            key(), text("MainBillID"), date("OcrTime"), text("ChgContent"), date("ChgDate"),
            integer("DealStu")}},
        {QStringLiteral("TContract"), {
            key(), text("BillID"), date("RecDate"), integer("ClientID"), integer("SalerID"), date("PubStart"),
            date("PubEnd"), text("PubContent"), real("PreTotal"), real("OtherCust"), real("ZK"), real("Total"),
            text("Desp"), text("TrueContractNo"), integer("FinStu"), integer("NeedFP"), text("StoreAdd"),
            text("OcrYear"), text("OcrQuarter"), text("OcrMonth"),
            integer("SHHintBZ").notNull().byDefault("0"), real("CBGGZJ").notNull().byDefault("0"),
            real("CBHMZZ").notNull().byDefault("0"), real("CBYWF").notNull().byDefault("0"),
            real("CBYJJT").notNull().byDefault("0"), real("CBJTF").notNull().byDefault("0"),
            real("CBSK").notNull().byDefault("0"), real("CBOther").notNull().byDefault("0"),
            real("CBTotal").notNull().byDefault("0"), text("CBDesp"), integer("CheckStu"),
            text("PubContentFJName"), real("ZKTotalDesp"), real("ML")}},
        {QStringLiteral("TContractDetail"), {
            key(), integer("MainID"), integer("GGPID").notNull(), text("GGPCode"), text("GGPName"),
            text("GGPType"), text("GGPStyle"), text("AreaClass"), integer("Unit"), real("SouPrice"),
            real("PriceZK"), real("Price"), real("Qty"), real("PubCust"), real("MakeCust"), real("Total"),
            integer("IsZS").byDefault("0"), text("Desp"), real("FTYYE"),
            // The contract's period, written with it: bookings are read without the contract.
            date("PubStart").from(7), date("PubEnd").from(7)}},
        {QStringLiteral("TContractDetailSK"), {
            key(), integer("MainID"), text("BillID"), date("SKDate"), real("SKTotal"), text("SKDesp"),
            integer("DealStu")}},
        {QStringLiteral("TContractFJ"), {
            key(), integer("MainID"), text("FJName"), text("ExdNAME"), text("FileName")}},
        {QStringLiteral("TContractHK"), {
            key(), text("BillID"), text("MainBillID"), integer("BillType"), date("OcrTime"),
            integer("ClientID"), real("HKTotal"), text("ProjectStu"), text("Desp"), text("OcrYear"),
            text("OcrMonth"), text("OcrDay")}},
        {QStringLiteral("TDepart"), {
            key(), text("DepartName")}},
        {QStringLiteral("TEmployee"), {
            key(), text("Name"), text("Code"), integer("Sex"), text("Tel"), text("Address"), text("PostCode"),
            text("EMail"), integer("IsSystemUser"), integer("WorkStu"), text("Desp"), text("Pass"),
            integer("DepartID")}},
        {QStringLiteral("TGGP"), {
            key(), text("ClassCode"), text("GGPCode"), text("MideaType"), text("MideaStyle"),
            text("AreaClass"), text("AreaClassPY"), text("Address"), text("AddressPY"), text("Size"),
            real("GWidth"), real("GHeight"), real("AreaCount"), real("Price"), integer("Unit"),
            real("CBPrice"), integer("UseStu"), integer("SalerID"), text("Desp"), text("DPosition"),
            text("DRoute"), text("ZMStyle"), text("SQ"), text("RLL"), text("CLL"), text("ZSTime"),
            text("ViewStep"), text("MultiPrice"), text("JS"), text("Province"), text("City"), text("Area"),
            date("YXStart"), date("YXEnd"), text("SelfDField1"), text("SelfDField2"), text("SelfDField3"),
            text("SelfDField4"), text("SelfDField5"), integer("HasBZ"), real("WD"), real("JD"),
            integer("PosBandID"), integer("SelectStu"), integer("ActStu"), text("XZDesp"), text("Livelyland"),
            // The permit the board stands on: number, issuing office, last valid day.
            text("PermitNo").from(8), text("PermitOffice").from(8), date("PermitEnd").from(8)}},
        {QStringLiteral("TGGPClass"), {
            key(), text("TypeCode"), text("TypeName"), text("ParTypeCode"), integer("nLeveal")}},
        {QStringLiteral("TGGPFJ"), {
            key(), integer("MainID"), text("FJName"), integer("FJType"), text("FileName"), integer("MapType")}},
        {QStringLiteral("TLoan"), {
            key(), text("BillID"), date("RecDate"), integer("ProvID"), integer("JBRID"), date("LoanStart"),
            date("LoanEnd"), real("NeedTotal"), real("OtherCust"), real("ZKTotal"), real("Total"),
            text("Desp"), integer("FinStu")}},
        {QStringLiteral("TLoanDetailGGP"), {
            key(), integer("MainID"), integer("GGPID"), text("GGPCode"), text("GGPName"), text("GGPType"),
            text("GGPStyle"), text("AreaClass"), integer("Unit"), real("Price"), real("Qty"), real("Total")}},
        {QStringLiteral("TLoanDetailZF"), {
            key(), integer("MainID"), text("BillID"), text("ZFDesp"), date("ZFDate"), real("ZFTotal"),
            integer("DealStu").notNull().byDefault("0")}},
        {QStringLiteral("TLoanFK"), {
            key(), text("BillID"), integer("BillType"), integer("ClientID"), text("MainBillID"),
            date("OcrTime"), text("OcrYear"), text("OcrMonth"), text("OcrDay"), real("HKTotal"), text("Desp")}},
        {QStringLiteral("TPara"), {
            key(), text("EntName"), text("EntAddress"), text("EntTele"), text("SysTitle"), integer("GGPGL"),
            integer("SHHintDays"), integer("DQHintDays"), integer("SKHintDays"), integer("FKHintDays"),
            integer("ChgHintDays"), text("ContractTitle"), text("GetBillID"), integer("GGPShowMapType"),
            integer("MapVer"), integer("BZFontColor"), integer("BZBackColor"), text("LogPass"),
            text("YXClass"), text("ClientVer"),
            // Permits running out within these days are listed.
            integer("PermitHintDays").notNull().byDefault("30").from(8)}},
        {QStringLiteral("TPreClientDetail"), {
            key(), integer("MainID"), text("TrackerName"), text("TrackDesp"), date("TrackDate"),
            integer("TrackResult"), text("TrackResultDesp")}},
        {QStringLiteral("TPreHoldDetail"), {
            key(), integer("MainID"), integer("GGPID").notNull(), text("GGPCode"), text("GGPName"),
            text("GGPType"), text("GGPStyle"), text("AreaClass"), integer("Unit"), real("Price"), real("Qty"),
            real("Total"), date("PreHoldStart"), date("PreHoldEnd"), integer("DealStu")}},
        {QStringLiteral("TProvider"), {
            key(), text("TypeCode"), text("ClientName"), text("ClientCode"), text("LinkName"), text("Tele"),
            text("MobileCode"), text("Fax"), text("Address"), text("PostCode"), text("HomePage"),
            text("EMail"), text("TaxCode"), text("Bank"), text("BankNo"), text("Desp"), text("PayStyle"),
            date("RecTime").byDefaultNow()}},
        {QStringLiteral("TProviderClass"), {
            key(), text("TypeCode"), text("TypeName"), text("ParTypeCode"), integer("nLeveal")}},
        {QStringLiteral("TSelfDataField"), {
            key(), integer("ShowField1"), integer("ShowField2"), integer("ShowField3"), integer("ShowField4"),
            integer("ShowField5"), text("FieldName1"), text("FieldName2"), text("FieldName3"),
            text("FieldName4"), text("FieldName5"), integer("FieldWidth1"), integer("FieldWidth2"),
            integer("FieldWidth3"), integer("FieldWidth4"), integer("FieldWidth5")}},
        {QStringLiteral("TXZDetail"), {
            key(), integer("GGPID"), date("OcrTime"), integer("Recorder"), text("XZContent")}},
    };
    return all;
}

const QList<Index>& indexes()
{
    // Step 3: the receipt and lease-payment series look up the numbers of one day.
    static const QList<Index> all = {
        {QStringLiteral("IX_TContract_Client"), QStringLiteral("TContract"), QStringLiteral("ClientID, RecDate"), false, 1},
        {QStringLiteral("IX_TChgRec_Bill"), QStringLiteral("TChgRec"), QStringLiteral("MainBillID, ChgDate"), false, 1},
        {QStringLiteral("IX_TLoan_BillID"), QStringLiteral("TLoan"), QStringLiteral("BillID"), false, 1},
        {QStringLiteral("IX_TPreClientDetail_Main"), QStringLiteral("TPreClientDetail"), QStringLiteral("MainID, TrackDate"), false, 1},
        {QStringLiteral("IX_TPreHoldDetail_GGPID"), QStringLiteral("TPreHoldDetail"), QStringLiteral("GGPID"), false, 1},
        {QStringLiteral("IX_TGGP_ClassCode"), QStringLiteral("TGGP"), QStringLiteral("ClassCode"), false, 1},
        {QStringLiteral("IX_TEmployee_Code"), QStringLiteral("TEmployee"), QStringLiteral("Code"), true, 1},
        {QStringLiteral("IX_TContractHK_BillID"), QStringLiteral("TContractHK"), QStringLiteral("BillID"), false, 3},
        {QStringLiteral("IX_TLoanFK_BillID"), QStringLiteral("TLoanFK"), QStringLiteral("BillID"), false, 3},
        // The positions of a contract's lines, contracts by period and open
        // holds: the status filters read these instead of the tables.
        {QStringLiteral("IX_TContractDetail_Position"), QStringLiteral("TContractDetail"), QStringLiteral("MainID, GGPID"), false, 5},
        {QStringLiteral("IX_TContract_PubEnd"), QStringLiteral("TContract"), QStringLiteral("PubEnd, PubStart"), false, 5},
        {QStringLiteral("IX_TContract_PubStart"), QStringLiteral("TContract"), QStringLiteral("PubStart"), false, 5},
        // Rows of one contract or position, read and replaced when it is saved
        // or deleted.
        {QStringLiteral("IX_TContractDetailSK_MainID"), QStringLiteral("TContractDetailSK"), QStringLiteral("MainID"), false, 6},
        {QStringLiteral("IX_TContractFJ_MainID"), QStringLiteral("TContractFJ"), QStringLiteral("MainID"), false, 6},
        {QStringLiteral("IX_TGGPFJ_MainID"), QStringLiteral("TGGPFJ"), QStringLiteral("MainID"), false, 6},
        {QStringLiteral("IX_TXZDetail_Position"), QStringLiteral("TXZDetail"), QStringLiteral("GGPID, OcrTime"), false, 6},
        {QStringLiteral("IX_NeedGLClientGGP_GGPID"), QStringLiteral("NeedGLClientGGP"), QStringLiteral("GGPID"), false, 6},
        {QStringLiteral("IX_TPreHoldDetail_Open"), QStringLiteral("TPreHoldDetail"), QStringLiteral("DealStu, PreHoldEnd, GGPID"), false, 5},
        // The latest line of a position with its contract, period and gift
        // mark (the board and the map read nothing else of it), and the bookings of a
        // position by end: those intersecting a period (conflicts) and the one
        // ending last. Both are read from the index alone.
        {QStringLiteral("IX_TContractDetail_LatestLine"), QStringLiteral("TContractDetail"), QStringLiteral("GGPID, ID, MainID, PubStart, PubEnd, IsZS"), false, 11},
        {QStringLiteral("IX_TContractDetail_Period"), QStringLiteral("TContractDetail"), QStringLiteral("GGPID, PubEnd, ID, PubStart"), false, 7},
        // The rows of one lease (read and replaced when it is saved or
        // deleted) and the leases renting a position (the browser's lease column).
        {QStringLiteral("IX_TLoanDetailGGP_MainID"), QStringLiteral("TLoanDetailGGP"), QStringLiteral("MainID, GGPID"), false, 9},
        {QStringLiteral("IX_TLoanDetailGGP_Position"), QStringLiteral("TLoanDetailGGP"), QStringLiteral("GGPID, MainID"), false, 9},
        {QStringLiteral("IX_TLoanDetailZF_MainID"), QStringLiteral("TLoanDetailZF"), QStringLiteral("MainID"), false, 9},
        // The collection list, the receipt list and the payment reminder read
        // these alone: the sum received or paid and the latest receipt of a
        // contract or lease, its next open instalment, a contract's client.
        // Each took the place of the narrower index it begins with. Receipts
        // are listed in the order they were taken.
        {QStringLiteral("IX_TContractHK_Time"), QStringLiteral("TContractHK"), QStringLiteral("OcrTime"), false, 10},
        {QStringLiteral("IX_TContractHK_Received"), QStringLiteral("TContractHK"), QStringLiteral("MainBillID, BillID, ID, HKTotal, ProjectStu"), false, 10},
        {QStringLiteral("IX_TContractDetailSK_Next"), QStringLiteral("TContractDetailSK"), QStringLiteral("BillID, SKDate, ID, DealStu"), false, 10},
        {QStringLiteral("IX_TContract_BillClient"), QStringLiteral("TContract"), QStringLiteral("BillID, ClientID"), false, 10},
        {QStringLiteral("IX_TLoanFK_Paid"), QStringLiteral("TLoanFK"), QStringLiteral("MainBillID, HKTotal"), false, 10},
        {QStringLiteral("IX_TLoanDetailZF_Next"), QStringLiteral("TLoanDetailZF"), QStringLiteral("BillID, ZFDate, ID, DealStu"), false, 10},
        // Lease payments are listed in the order they were made: the first
        // screen is read from here instead of sorting every payment (on a
        // server, after finding each payment's lease).
        {QStringLiteral("IX_TLoanFK_Time"), QStringLiteral("TLoanFK"), QStringLiteral("OcrTime, ID"), false, 12},
    };
    return all;
}

const QList<View>& views()
{
    static const QList<View> all = {
        {QStringLiteral("V_GGPDate"),
         QStringLiteral("SELECT TContractDetail.ID AS ID, TContractDetail.MainID AS MainID, "
                        "TContractDetail.GGPID AS GGPID, TContract.PubStart AS PubStart, TContract.PubEnd AS PubEnd "
                        "FROM TContractDetail INNER JOIN TContract ON TContractDetail.MainID = TContract.ID")},
        {QStringLiteral("V_PROV"),
         QStringLiteral("SELECT ProvID FROM TLoan UNION ALL SELECT ClientID AS ProvID FROM TLoanFK")},
    };
    return all;
}

const Table& table(const QString& name)
{
    for (const Table& t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return t;
    qFatal("no description of table %s", qPrintable(name));
}

const Column* Table::column(const QString& wanted) const
{
    for (const Column& c : columns)
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

}  // namespace schema
