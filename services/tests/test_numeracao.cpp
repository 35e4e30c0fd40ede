// A number drawn as the highest + 1 and refused by a key: only a key of the
// number's own column means another station took it (the next number is
// tried); any other key refuses a row already stored under another number,
// and is told as the duplicate it is, at the first try.
#include "services/erros.h"
#include "services/numeracao.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/numero_tomado.h"

#include <functional>
#include <memory>
#include <optional>

namespace {

class NumeracaoComOutrasChaves : public TesteComModulo {
protected:
    // A row of `tabela` under `numero` with the columns of `linha`, written
    // in `tr`; `empresa` 0: this test's company.
    static void inserir(db::Transaction& tr, const QString& tabela, int numero, const QVariantMap& linha,
                        int empresa = 0)
    {
        QVariantMap valores = linha;
        valores.insert(QStringLiteral("EMPRESA"), empresa ? empresa : EmpresaAtual);
        valores.insert(QStringLiteral("NUMERO"), numero);
        const QStringList colunas = valores.keys();
        db::Query q(tr, QStringLiteral("INSERT INTO %1 (%2) VALUES (:%3)")
                            .arg(tabela, colunas.join(QStringLiteral(", ")), colunas.join(QStringLiteral(", :"))));
        for (auto it = valores.begin(); it != valores.end(); ++it)
            q.setValue(it.key(), it.value());
        q.execute();
    }
};

TEST_P(NumeracaoComOutrasChaves, OnlyTheNumbersOwnKeyIsANumberTaken)
{
    const QVariantMap marco{{"ANO", 2026}, {"MES", 3}, {"CENTRO_CUSTO", 5}};
    const QVariantMap abril{{"ANO", 2026}, {"MES", 4}, {"CENTRO_CUSTO", 5}};
    const QVariantMap fevereiro{{"ANO", 2026}, {"MES", 2}, {"CENTRO_CUSTO", 5}};
    const QVariantMap folha{{"BANCO", 341}, {"AGENCIA", "0123"}, {"NUMERO_CONTA", "45678"}, {"NUMERO_CHEQUE", 900}};
    const int outraEmpresa = proximaEmpresa();
    const struct {
        const char* caso;
        const char* tabela;
        // What another station stored before (committed), under number 1.
        QVariantMap antes;
        // Another station stores the number drawn, with these columns, in
        // this company (or another one) before this station writes it.
        std::optional<QVariantMap> tomado;
        bool tomadoEmOutraEmpresa;
        QVariantMap linha;
        // The number stored (0: refused by the other key), and the rows of
        // the company then.
        int gravado;
        int linhas;
    } casos[] = {
        {"the payroll's period (a unique index of other columns)", "FOLHA_PAGAMENTO", marco, {}, false, marco, 0, 1},
        {"the cheque's leaf (a unique index on an expression)", "CHEQUE_RECEBIDO", folha, {}, false, folha, 0, 1},
        {"the number's primary key, taken meanwhile", "FOLHA_PAGAMENTO", marco, fevereiro, false, abril, 3, 3},
        {"the number's own unique index, taken in another company", "TRANSFERENCIA_ENTRE_CONTAS", {},
         QVariantMap(), true, {}, 3, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString tabela = QString::fromLatin1(c.tabela);
        executar(QStringLiteral("DELETE FROM %1 WHERE EMPRESA IN (:E, :O)").arg(tabela),
                 {{"E", EmpresaAtual}, {"O", outraEmpresa}});
        {
            db::Transaction tr(outraEstacao());
            inserir(tr, tabela, 1, c.antes);
            tr.commit();
        }
        std::unique_ptr<NumeroTomadoPorOutraEstacao> outra;
        if (c.tomado)
            outra = std::make_unique<NumeroTomadoPorOutraEstacao>([&](int numero) {
                db::Transaction tr(outraEstacao());
                inserir(tr, tabela, numero, *c.tomado, c.tomadoEmOutraEmpresa ? outraEmpresa : 0);
                tr.commit();
            });
        int tentativas = 0;
        AposGravarNumeroLivre = nullptr;
        const auto contar = AntesGravarNumeroLivre;
        AntesGravarNumeroLivre = [&](int numero) {
            ++tentativas;
            if (contar)
                contar(numero);
        };
        db::Transaction tr(banco);
        QString dito;
        int gravado = 0;
        try {
            gravado = GravarComProximoNumeroDaEmpresa(tr, tabela, EmpresaAtual, QStringLiteral("Registro"), 0,
                                                      [&](int numero) { inserir(tr, tabela, numero, c.linha); });
            tr.commit();
        } catch (const std::exception& e) {
            if (tr.isActive())
                tr.rollback();
            dito = TraduzirExcecao(e).mensagem;
        }
        AntesGravarNumeroLivre = nullptr;
        if (c.gravado) {
            EXPECT_EQ(gravado, c.gravado) << dito.toStdString();
            EXPECT_EQ(tentativas, 2);
        } else {
            EXPECT_EQ(dito.toStdString(), "Registros duplicados. O registro já foi cadastrado anteriormente");
            EXPECT_EQ(tentativas, 1) << "a number drawn again cannot pass another key";
        }
        EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(tabela), {{"E", EmpresaAtual}}),
                  QString::number(c.linhas));
    }
}

KELMARIS_ON_BOTH_ENGINES(NumeracaoComOutrasChaves);

} // namespace
