/*
 * Keeps only planned figures in the budget tables and works the actual ones out from receipts each
 * time a budget is opened. LerOrcamento reads the stored rows, RealizadoDoAno sums the year's
 * invoice items by material and then by group prefix, and AplicarRealizado joins the two by that
 * prefix. The budget's number doubles as its year, so it is passed on as `ano`. Functions taking a
 * Database commit a transaction of their own; those taking a Transaction work inside the caller's.
 */
#include "purchasing/orcamento_compra_estrutura.h"

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "purchasing/leitura_registro.h"
#include "services/sistema.h"

#include <algorithm>
#include <vector>

namespace orcamentocompra {

const std::array<QString, 12> MesesColuna = {
    QStringLiteral("JANEIRO"), QStringLiteral("FEVEREIRO"), QStringLiteral("MARCO"),    QStringLiteral("ABRIL"),
    QStringLiteral("MAIO"),    QStringLiteral("JUNHO"),     QStringLiteral("JULHO"),    QStringLiteral("AGOSTO"),
    QStringLiteral("SETEMBRO"), QStringLiteral("OUTUBRO"),  QStringLiteral("NOVEMBRO"), QStringLiteral("DEZEMBRO")};

const std::array<QString, 12> MesesTitulo = {
    QStringLiteral("Janeiro"),  QStringLiteral("Fevereiro"), QStringLiteral("Março"),    QStringLiteral("Abril"),
    QStringLiteral("Maio"),     QStringLiteral("Junho"),     QStringLiteral("Julho"),    QStringLiteral("Agosto"),
    QStringLiteral("Setembro"), QStringLiteral("Outubro"),   QStringLiteral("Novembro"), QStringLiteral("Dezembro")};

// What follows the second character does not matter: "01", "0102" and "01.02" all give "01.  .
// .". The blanks belong to the key that LerGrupo looks up, so they must match the register
// exactly.
QString GrupoDaEstrutura(const QString& codigo)
{
    return codigo.left(2) + QStringLiteral(".  .  .");
}

std::optional<Estrutura> LerGrupo(db::Transaction& tr, int empresa, const QString& codigo)
{
    const QString grupo = GrupoDaEstrutura(codigo.trimmed());
    // One character cannot name a group, so no query is made: "1" would otherwise be looked up as
    // "1.  .  .".
    if (codigo.trimmed().size() < 2)
        return std::nullopt;
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM ESTRUTURA_MATERIA_PRIMA WHERE EMPRESA = :EMPRESA "
                                   "AND CADASTRO = :C AND TIPO = 'Sintético'"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("C"), grupo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return Estrutura{q.field(0).asString(), q.field("DESCRICAO").asString().trimmed()};
}

namespace {

// The months of each material read, found by its code: codes up to a
// million through a table of slots, any other through a hash.
class MesesPorMaterial {
public:
    // Gives the months of a material, appending a zeroed entry the first time its code is seen.
    // The reference points into meses_, which may move when it grows, so use it before the next
    // call that can add a material.
    Meses& operator[](int material)
    {
        if (material < 0 || material >= LimiteTabela) {
            const auto it = outros_.find(material);
            if (it != outros_.end())
                return meses_[static_cast<size_t>(it.value())];
            outros_.insert(material, novo());
            return meses_.back();
        }
        // Doubling keeps regrowths few when codes arrive in rising order. From 501 slots, code 600
        // grows the table to 1002 and code 5000 to 5001; new slots hold -1, no months yet.
        if (static_cast<size_t>(material) >= slots_.size())
            slots_.resize(std::max(slots_.size() * 2, static_cast<size_t>(material) + 1), -1);
        int& slot = slots_[static_cast<size_t>(material)];
        if (slot < 0)
            slot = novo();
        return meses_[static_cast<size_t>(slot)];
    }
    // Looks a material up without adding it; null means that no purchase of it was summed.
    const Meses* find(int material) const
    {
        int slot = -1;
        if (material >= 0 && material < LimiteTabela) {
            if (static_cast<size_t>(material) < slots_.size())
                slot = slots_[static_cast<size_t>(material)];
        } else {
            slot = outros_.value(material, -1);
        }
        return slot < 0 ? nullptr : &meses_[static_cast<size_t>(slot)];
    }
    bool empty() const { return meses_.empty(); }

private:
    static constexpr int LimiteTabela = 1 << 20;
    int novo()
    {
        meses_.push_back(Meses{});
        return static_cast<int>(meses_.size() - 1);
    }
    // Position in meses_ by material code, -1 for none. An index survives the growth of meses_,
    // where a pointer would not.
    std::vector<int> slots_;
    QHash<int, int> outros_;
    std::vector<Meses> meses_;
};

} // namespace

// Works in three passes: items into months per material, materials into groups by the first three
// characters of ESTRUTURA, then rounding. A material without a product row or without ESTRUTURA
// drops out in the second pass. A group without purchases gets no key, which AplicarRealizado
// reads as twelve zeros.
QHash<QString, Meses> RealizadoDoAno(db::Transaction& tr, int empresa, int ano)
{
    // The year's invoices of natures that count drive the read (by receipt
    // date) and their items come by the key; the items are summed per
    // material and month here rather than by the engine, whose sort of every
    // item of the year cost several times the read itself. "+ 0" keeps the
    // engine from reading every item of the company by the material index.
    // The engine hands each item's columns as stored: adding total and IPI
    // is left to this side, where it costs far less per row.
    MesesPorMaterial porMaterial;
    {
        db::Query q(tr, QStringLiteral(
                            "SELECT I.MATERIA_PRIMA, E.MES, I.TOTAL, I.VALOR_IPI "
                            "FROM (SELECT E.EMPRESA, E.NUMERO, EXTRACT(MONTH FROM E.RECEBIMENTO) AS MES FROM ENTRADA E "
                            "JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = E.EMPRESA AND NA.CADASTRO = E.NATUREZA "
                            "WHERE E.EMPRESA = :EMPRESA AND E.RECEBIMENTO >= :INICIO AND E.RECEBIMENTO < :FIM "
                            "AND NA.GERA_FATURAMENTO_OPERACIONAL = '2') E "
                            "JOIN IT_ENTRADA I ON I.NUMERO = E.NUMERO + 0 WHERE I.EMPRESA = :EMPRESA"));
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        // Half-open range: a receipt on 31 December at 18:00 counts, one at midnight on the next 1
        // January does not.
        q.setDateTime(QStringLiteral("INICIO"), QDateTime(QDate(ano, 1, 1), QTime()));
        q.setDateTime(QStringLiteral("FIM"), QDateTime(QDate(ano + 1, 1, 1), QTime()));
        for (q.openForward(); !q.eof(); q.fetchNext()) {
            const db::Field material = q.field(0);
            const int mes = q.field(1).asInt();
            // Months are stored from position 0, so March lands at 2; a month outside 1 to 12
            // would index past the array.
            if (material.isNull() || mes < 1 || mes > 12)
                continue;
            // A missing total or IPI adds nothing.
            const db::Field total = q.field(2), ipi = q.field(3);
            const double valor = total.asDouble() + ipi.asDouble();
            porMaterial[material.asInt()][mes - 1] += valor;
        }
    }
    QHash<QString, Meses> somas;
    if (!porMaterial.empty()) {
        db::Query q(tr, QStringLiteral("SELECT CADASTRO, SUBSTRING(ESTRUTURA FROM 1 FOR 3) FROM PRODUTO "
                                       "WHERE EMPRESA = :EMPRESA AND ESTRUTURA IS NOT NULL"));
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        for (q.openForward(); !q.eof(); q.fetchNext()) {
            const Meses* material = porMaterial.find(q.field(0).asInt());
            if (!material)
                continue;
            Meses& grupo = somas[q.field(1).asString()];
            for (int m = 0; m < 12; ++m)
                grupo[m] += (*material)[m];
        }
    }
    QHash<QString, Meses> r;
    for (auto it = somas.cbegin(); it != somas.cend(); ++it) {
        Meses& meses = r[it.key()];
        // Rounded only here, so that fractions are not lost material by material: 0.004 and 0.004
        // give 0.01, where rounding each first would give 0.
        for (int m = 0; m < 12; ++m)
            meses[m] = os::roundHalfAway(it.value()[m], 2);
    }
    return r;
}

namespace {

double Soma(const Meses& m)
{
    double s = 0;
    for (double v : m)
        s += v;
    return os::roundHalfAway(s, 2);
}

} // namespace

double Linha::totalPrevisto() const
{
    return Soma(previsto);
}

double Linha::totalRealizado() const
{
    return Soma(realizado);
}

// Months are summed over the rows and rounded at the end, whereas the grand totals add row totals
// already rounded by Soma, to agree with the rows' total column. Two rows planning 0.004 in
// January give 0.01 for the month and 0 for the grand total.
Totais SomarTotais(const QList<Linha>& linhas)
{
    Totais t;
    for (const Linha& l : linhas) {
        for (int m = 0; m < 12; ++m) {
            t.previsto[m] += l.previsto[m];
            t.realizado[m] += l.realizado[m];
        }
        t.totalPrevisto += l.totalPrevisto();
        t.totalRealizado += l.totalRealizado();
    }
    for (int m = 0; m < 12; ++m) {
        t.previsto[m] = os::roundHalfAway(t.previsto[m], 2);
        t.realizado[m] = os::roundHalfAway(t.realizado[m], 2);
    }
    t.totalPrevisto = os::roundHalfAway(t.totalPrevisto, 2);
    t.totalRealizado = os::roundHalfAway(t.totalRealizado, 2);
    return t;
}

// Overwrites what the row held: a group absent from the hash gets zeros instead of keeping older
// figures.
void AplicarRealizado(QList<Linha>& linhas, const QHash<QString, Meses>& realizado)
{
    for (Linha& l : linhas)
        l.realizado = realizado.value(PrefixoGrupo(l.estrutura), Meses{});
}

int ProximoNumeroOrcamento(db::Transaction& tr, int empresa)
{
    return ProximoNumeroDaEmpresa(tr, QStringLiteral("ORCAMENTO_COMPRA_ESTRUTURA"), empresa);
}

bool OrcamentoExiste(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT 1 FROM ORCAMENTO_COMPRA_ESTRUTURA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(q, empresa, numero);
    q.open();
    return !q.isEmpty();
}

namespace {

// The planned columns in MesesColuna order. InserirLinha pairs them with :M0 to :M11 and
// LerLinhasGravadas reads them from column 2 onwards, so all three must keep the same order.
QString ColunasPrevistas()
{
    QStringList c;
    for (const QString& m : MesesColuna)
        c << m + QStringLiteral("_PREVISTO");
    return c.join(QStringLiteral(", "));
}

// Stores the planned months and their rounded sum; the actual months are left out, being
// recalculated on reading.
void InserirLinha(db::Transaction& tr, int empresa, int numero, int seq, const Linha& l)
{
    QStringList parametros;
    for (int m = 0; m < 12; ++m)
        parametros << QStringLiteral(":M%1").arg(m);
    db::Query q(tr, QStringLiteral("INSERT INTO IT_ORCAMENTO_COMPRA_ESTRUTURA (EMPRESA, NUMERO, SEQ, ESTRUTURA_MATERIAL, "
                                   "%1, TOTAL_PREVISTO) VALUES (:EMPRESA, :NUMERO, :SEQ, :ESTRUTURA, %2, :TOTAL)")
                        .arg(ColunasPrevistas(), parametros.join(QStringLiteral(", "))));
    compras::Chave(q, empresa, numero);
    q.setInt(QStringLiteral("SEQ"), seq);
    q.setString(QStringLiteral("ESTRUTURA"), l.estrutura);
    for (int m = 0; m < 12; ++m)
        q.setDouble(QStringLiteral("M%1").arg(m), l.previsto[m]);
    q.setDouble(QStringLiteral("TOTAL"), l.totalPrevisto());
    q.execute();
}

void InserirCabecalho(db::Transaction& tr, int empresa, int numero, const QDate& hoje)
{
    db::Query q(tr, QStringLiteral("INSERT INTO ORCAMENTO_COMPRA_ESTRUTURA (EMPRESA, NUMERO, EMISSAO) "
                                   "VALUES (:EMPRESA, :NUMERO, :EMISSAO)"));
    compras::Chave(q, empresa, numero);
    q.setDateTime(QStringLiteral("EMISSAO"), QDateTime(hoje, QTime()));
    q.execute();
}

// The left join leaves the description null when the structure is no longer a synthetic group;
// somenteSinteticas drops such rows for LerOrcamento, while GerarNovoOrcamento keeps them in the
// copy.
QList<Linha> LerLinhasGravadas(db::Transaction& tr, int empresa, int numero, bool somenteSinteticas)
{
    db::Query q(tr, QStringLiteral("SELECT I.ESTRUTURA_MATERIAL, E.DESCRICAO, %1 FROM IT_ORCAMENTO_COMPRA_ESTRUTURA I "
                                   "LEFT JOIN ESTRUTURA_MATERIA_PRIMA E ON E.EMPRESA = I.EMPRESA "
                                   "AND E.CADASTRO = I.ESTRUTURA_MATERIAL AND E.TIPO = 'Sintético' "
                                   "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY E.DESCRICAO, I.SEQ")
                        .arg(ColunasPrevistas()));
    compras::Chave(q, empresa, numero);
    q.open();
    QList<Linha> r;
    for (; !q.eof(); q.next()) {
        if (somenteSinteticas && q.field(1).isNull())
            continue;
        Linha l;
        l.estrutura = q.field(0).asString();
        l.descricao = q.field(1).asString().trimmed();
        for (int m = 0; m < 12; ++m)
            l.previsto[m] = q.field(2 + m).asDouble();
        r << l;
    }
    return r;
}

} // namespace

QList<Linha> LerOrcamento(db::Transaction& tr, int empresa, int numero)
{
    QList<Linha> r = LerLinhasGravadas(tr, empresa, numero, true);
    AplicarRealizado(r, RealizadoDoAno(tr, empresa, numero));
    return r;
}

// An existing header keeps its EMISSAO, as `hoje` is used only for a new one. Deleting first lets
// SEQ restart at 1 in the order given; an empty list leaves a header without rows.
void GravarOrcamento(const db::Database& banco, int empresa, int numero, const QList<Linha>& linhas, const QDate& hoje)
{
    db::Transaction tr(banco);
    tr.start();
    if (!OrcamentoExiste(tr, empresa, numero))
        InserirCabecalho(tr, empresa, numero, hoje);
    db::Query apagar(tr, QStringLiteral("DELETE FROM IT_ORCAMENTO_COMPRA_ESTRUTURA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(apagar, empresa, numero);
    apagar.execute();
    int seq = 1;
    for (const Linha& l : linhas)
        InserirLinha(tr, empresa, numero, seq++, l);
    tr.commit();
}

// Rows are copied in description order and renumbered from 1. As the number is also the year, a
// copy of 2022 made while the highest is 2024 becomes 2025, not 2023. A source without rows still
// creates a header.
int GerarNovoOrcamento(const db::Database& banco, int empresa, int origem, const QDate& hoje)
{
    db::Transaction tr(banco);
    tr.start();
    const QList<Linha> linhas = LerLinhasGravadas(tr, empresa, origem, false);
    const int numero = ProximoNumeroOrcamento(tr, empresa);
    InserirCabecalho(tr, empresa, numero, hoje);
    int seq = 1;
    for (const Linha& l : linhas)
        InserirLinha(tr, empresa, numero, seq++, l);
    tr.commit();
    return numero;
}

// Rows go before the header, so that none is left pointing at a missing budget.
void ExcluirOrcamento(const db::Database& banco, int empresa, int numero)
{
    db::Transaction tr(banco);
    for (const char* sql : {"DELETE FROM IT_ORCAMENTO_COMPRA_ESTRUTURA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO",
                            "DELETE FROM ORCAMENTO_COMPRA_ESTRUTURA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"}) {
        db::Query q(tr, QString::fromLatin1(sql));
        compras::Chave(q, empresa, numero);
        q.execute();
    }
    tr.commit();
}

} // namespace orcamentocompra
