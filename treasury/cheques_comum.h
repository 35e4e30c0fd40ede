#pragma once
// What issued and received cheques do alike: one operation in the caller's
// transaction, a row locked, the next free number, the date checks of the
// entry and of a clearing or return, and the posting on an account.
#include "treasury/movimentos_conta.h"

#include "services/globais.h"
#include "services/repeticao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One operation in the caller's transaction, waiting for another station's
// locks; a failed attempt leaves nothing of itself there.
void OperacaoCheque(db::Transaction& tr, const QString& savepoint, const QString& registro,
                    const std::function<void()>& passo);

// One row of the current company locked until the caller's transaction
// ends; `sql` names it by :EMPRESA and :CHAVE.
std::unique_ptr<db::Query> TravarLinhaEmpresa(db::Transaction& tr, const QString& sql, int chave,
                                              const QString& registro);

// The current company's row with this number (`sql` names them by :EMPRESA
// and :NUMERO) read by `daLinha`; none when there is none.
template <class Lido>
std::optional<Lido> LerLinhaEmpresa(db::Transaction& tr, const QString& sql, int numero, Lido (*daLinha)(db::Query&))
{
    tr.ensureActive();
    db::Query q(tr, sql);
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return daLinha(q);
}

// The company's row with this number, locked until the caller's transaction
// ends, read by `daLinha`; none when there is none.
template <class Lido>
std::optional<Lido> LerLinhaEmpresaTravada(db::Transaction& tr, const QString& sql, int numero,
                                           Lido (*daLinha)(db::Query&), const QString& registro,
                                           int empresa = EmpresaAtual)
{
    const std::unique_ptr<db::Query> q = repeticao::abrirComTrava(
        tr, sql,
        [&](db::Query& p) {
            p.setInt("EMPRESA", empresa);
            p.setInt("NUMERO", numero);
        },
        registro);
    if (q->isEmpty())
        return std::nullopt;
    return daLinha(*q);
}

// Whether the current company's row with this number, locked until the
// caller's transaction ends and read by `daLinha`, is still the copy a
// screen loaded: false when another station changed or deleted it since, and
// nothing may then be written from the copy.
template <class Lido>
bool LinhaEmpresaComoLida(db::Transaction& tr, const QString& sql, int numero, Lido (*daLinha)(db::Query&),
                          const Lido& lido, const QString& registro)
{
    const std::optional<Lido> armazenada = LerLinhaEmpresaTravada(tr, sql, numero, daLinha, registro);
    return armazenada && *armazenada == lido;
}

// The company's next free number in `tabela` (a program constant).
int ProximoNumeroEmpresa(db::Transaction& tr, const QString& tabela);

// The entry's two date fields, each named when missing.
void ConferirDatasInformadasCheque(const QDate& emissao, const QDate& vencimento);
void ConferirVencimentoCheque(const QDate& emissao, const QDate& vencimento);

// A clearing or return date: `vazia` when none, `anterior` before the issue.
void ConferirDataAposEmissao(const QDate& data, const QDate& emissao, const QString& vazia, const QString& anterior);
void ConferirDataBaixaCheque(const QDate& data, const QDate& emissao);

// Posts `valor` (rounded to cents) on `conta`; nothing without an account or a value.
void LancarCheque(db::Transaction& tr, int conta, const QString& tipo, const QString& historico,
                  const QString& referencia, const QDate& data, double valor);
