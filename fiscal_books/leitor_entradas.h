#pragma once
// The period's purchase entries as the fiscal files read them: one forward
// query per section (headers; items; legal texts; referenced invoices;
// instalments), each prepared once and walked beside the headers in entry
// number order, so a month of any size holds one row per section in memory.
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QStringList>

#include <functional>
#include <memory>

struct FiltroEntradasFiscais {
    int empresa = 0;
    QDate inicial, final_;
    // MODELO_DOCUMENTO_FISCAL values: the program's own constants.
    QStringList modelos;
};

// The models of the documents the SPED Fiscal file reports per record family.
namespace modelos_entrada {
inline const QStringList mercadorias{QStringLiteral("01"), QStringLiteral("1B"), QStringLiteral("04"), QStringLiteral("55")};
inline const QStringList energia{QStringLiteral("06")};
inline const QStringList transporte{QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("8B"), QStringLiteral("09"),
                                    QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("26"), QStringLiteral("27"),
                                    QStringLiteral("57")};
inline const QStringList comunicacao{QStringLiteral("21"), QStringLiteral("22")};
} // namespace modelos_entrada

class LeitorEntradasFiscais {
public:
    enum Secao { Itens = 1, Legislacoes = 2, Referenciadas = 4, Vencimentos = 8 };

    // Opens the header query and the sections asked for (an OR of Secao).
    LeitorEntradasFiscais(db::Transaction& tr, const FiltroEntradasFiscais& filtro, int secoes);
    ~LeitorEntradasFiscais();
    LeitorEntradasFiscais(const LeitorEntradasFiscais&) = delete;
    LeitorEntradasFiscais& operator=(const LeitorEntradasFiscais&) = delete;

    // The next entry; false after the last.
    bool proxima();
    // The current entry's header: ENTRADA's columns, the supplier's
    // PARTICIPANTE_SPED_FISCAL, INDICADOR_TIPO_FRETE and INDICADOR_TIPO_PAGAMENTO,
    // the supplier's IE_RG_FORNECEDOR and (by its city) ESTADO_FORNECEDOR.
    const db::Query& entrada() const;
    int numero() const { return numero_; }
    // The rows of the current entry in that section, in SEQ order (the
    // section must have been asked for).
    void percorrer(Secao secao, const std::function<void(const db::Query&)>& linha);

    // How many entries the filter selects.
    static int contar(db::Transaction& tr, const FiltroEntradasFiscais& filtro);

private:
    struct Cursor;
    std::unique_ptr<db::Query> cabecalho_;
    std::unique_ptr<Cursor> secoes_[4];
    int numero_ = 0;
    bool primeira_ = true;
};
