// The item grids of the purchase order, the quotation, the return request
// and the purchase request store their rows by rules of their own: a row
// another station changed or deleted after the grid read it is refused when
// the user changes another of its cells, the stored row shown, and the next
// change of it is stored over what the other station left.
#include "purchasing/telas_purchasing.h"
#include "purchasing/tests/fixtura_pedido_compra.h"
#include "purchasing/umov_cotacao.h"
#include "purchasing/umov_pedido_compra.h"
#include "purchasing/umov_solicitacao_devolucao.h"
#include "purchasing/umov_solicitacao_ordem_compra.h"
#include "services/relogio.h"
#include "tests/support/grade_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "tests/support/tratador_programa.h"

#include <QApplication>
#include <QTest>

#include <functional>

namespace {

const QString Alterado = QStringLiteral("O registro foi alterado por outro usuário. Os dados atuais serão carregados.");

struct Tela {
    std::unique_ptr<TfrmCadastroBase> tela;
    GradeDetalhe* grade = nullptr;
};

template <class T> Tela abrirTela(GradeDetalhe* T::*grade)
{
    auto t = std::make_unique<T>();
    GradeDetalhe* g = t.get()->*grade;
    t->show();
    QApplication::setActiveWindow(t.get());
    QApplication::processEvents();
    return {std::move(t), g};
}

struct Caso {
    const char* nome;
    const char* tabela;
    std::function<Tela()> abrir;
    // The stored document 9 with its row 1 (the other columns of the case's table).
    const char* cabecalho;
    const char* linha;
    // The cell the user changes, and the column the other station changes.
    const char* digitada;
    const char* digitado;
    const char* outra;
    double valorOutra;
};

const Caso casos[] = {
    {"pedido de compra", "IT_PEDIDO_COMPRA",
     [] { return abrirTela(&Tfrmmov_pedido_compra::dbitens); },
     "INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, EMISSAO, STATUS, NATUREZA_OPERACAO, TIPO_FRETE) "
     "VALUES (:E, 9, 10, '2026-12-01', 'Pendente', '2101', 1)",
     "INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE_COMPRA, UNIDADE_CONSUMO, "
     "NATUREZA_OPERACAO, QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, VALOR, TOTAL, QUANTIDADE_FATURADA, STATUS, TIPO_BAIXA) "
     "VALUES (:E, 9, 1, 6, 'CHAPA 3MM', 'CX', 'UN', '2101', 2, 2, 40, 80, 0, 'Pendente', 'Integral')",
     "VALOR", "41", "QUANTIDADE_COMPRA", 5},
    {"cotação", "IT_COTACAO",
     [] { return abrirTela(&Tfrmmov_cotacao::dbmaterial); },
     "INSERT INTO COTACAO (EMPRESA, NUMERO, EMISSAO) VALUES (:E, 9, '2026-12-01')",
     "INSERT INTO IT_COTACAO (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, "
     "VALOR, TOTAL, IPI, BASE_IPI, VALOR_IPI) VALUES (:E, 9, 1, 6, 'CHAPA 3MM', 2, 2, 40, 80, 0, 0, 0)",
     "QUANTIDADE_COMPRA", "3", "VALOR", 50},
    {"solicitação de devolução", "IT_SOLICITACAO_DEVOLUCAO",
     [] { return abrirTela(&Tfrmmov_solicitacao_devolucao::dbitens); },
     "INSERT INTO SOLICITACAO_DEVOLUCAO (EMPRESA, NUMERO, FORNECEDOR, EMISSAO, NATUREZA_OPERACAO, VALOR_FRETE, STATUS) "
     "VALUES (:E, 9, 10, '2026-12-01', '6202', 0, 'Pendente')",
     "INSERT INTO IT_SOLICITACAO_DEVOLUCAO (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, NATUREZA_OPERACAO, QUANTIDADE, VALOR, "
     "TOTAL, ALIQUOTA_ICMS, ALIQUOTA_IPI, STATUS) VALUES (:E, 9, 1, 6, '6202', 2, 40, 80, 0, 0, 'Pendente')",
     "QUANTIDADE", "3", "VALOR", 50},
    {"solicitação de ordem de compra", "IT_SOLICITACAO_ORDEM_COMPRA",
     [] { return abrirTela(&Tfrmmov_solicitacao_ordem_compra::dbmateria_prima); },
     "INSERT INTO SOLICITACAO_ORDEM_COMPRA (EMPRESA, NUMERO, EMISSAO) VALUES (:E, 9, '2026-12-01')",
     "INSERT INTO IT_SOLICITACAO_ORDEM_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO_MATERIA_PRIMA, "
     "QUANTIDADE, STATUS_ORDEM_COMPRA) VALUES (:E, 9, 1, 6, 'CHAPA 3MM', 2, 'Pendente')",
     "QUANTIDADE", "3", "MATERIA_PRIMA", 5},
};

class LinhasDuasEstacoes : public FixturaPedidoCompra {
protected:
    void SetUp() override
    {
        FixturaPedidoCompra::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasPurchasing();
        concederAcesso({QStringLiteral("frmmov_pedido_compra"), QStringLiteral("frmmov_cotacao"),
                        QStringLiteral("frmmov_solicitacao_devolucao"),
                        QStringLiteral("frmmov_solicitacao_ordem_compra")});
        DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 0)); });
        executar("INSERT INTO PARSIS (EMPRESA, ESTADO, USA_UNIDADE_CONSUMO_PED_COMPRA, TIPO_PRECO_PEDIDO_COMPRA, "
                 "USA_LIBERACAO_PEDIDO_COMPRA) VALUES (:E, 'PR', '2', 'Preço de Compra', '2')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO TIPO_FRETE (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'CIF')", {{"E", EmpresaAtual}});
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, INCIDE_ICMS, INCIDE_IPI) "
                 "VALUES (:E, '6202', '2', '2')", {{"E", EmpresaAtual}});
    }
    void TearDown() override
    {
        DefinirRelogioEstacao({});
        FixturaPedidoCompra::TearDown();
    }
    QString coluna(const Caso& c, const char* nome)
    {
        return ler(QStringLiteral("SELECT %1 FROM %2 WHERE EMPRESA = :E AND NUMERO = 9 AND SEQ = 1")
                       .arg(QString::fromLatin1(nome), QString::fromLatin1(c.tabela)),
                   {{"E", EmpresaAtual}});
    }
    // Station B changes its column of the row, or deletes the row, and commits.
    void outraEstacaoAltera(const Caso& c)
    {
        executar(QStringLiteral("UPDATE %1 SET %2 = :V WHERE EMPRESA = :E AND NUMERO = 9 AND SEQ = 1")
                     .arg(QString::fromLatin1(c.tabela), QString::fromLatin1(c.outra)),
                 {{"E", EmpresaAtual}, {"V", c.valorOutra}});
    }
    void outraEstacaoExclui(const Caso& c)
    {
        executar(QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :E").arg(QString::fromLatin1(c.tabela)),
                 {{"E", EmpresaAtual}});
    }
    // B's change stands, and the grid's first row shows it.
    void mostraOQueAOutraGuardou(const Tela& t, const Caso& c)
    {
        EXPECT_DOUBLE_EQ(coluna(c, c.outra).toDouble(), c.valorOutra);
        const auto* m = static_cast<const ui::DataTableModel*>(t.grade->model());
        EXPECT_DOUBLE_EQ(m->value(0, QString::fromLatin1(c.outra)).toDouble(), c.valorOutra);
    }
    // For each case, its screen opened on its stored row, what the test does
    // there, then the screen closed and the row gone for the next case.
    template <class Ato> void emCadaTela(const Ato& ato)
    {
        testsupport::TratadorDoPrograma tratador;
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            testsupport::ScriptedDialogs d;
            Tela t = abrirNaLinha(c);
            ato(c, t, d);
            t.grade->cancelar();
            t.tela->close();
            d.clear();
            outraEstacaoExclui(c);
        }
    }
    // The case's document stored, its screen showing it, the cursor in the
    // cell the user changes.
    Tela abrirNaLinha(const Caso& c)
    {
        executar(QString::fromLatin1(c.cabecalho), {{"E", EmpresaAtual}});
        executar(QString::fromLatin1(c.linha), {{"E", EmpresaAtual}});
        Tela t = c.abrir();
        t.tela->carregar(9);
        gradeteste::naPrimeiraLinha(t.grade, c.digitada);
        return t;
    }
};

} // namespace

// Station B changes one column of the row and commits while station A has
// the grid loaded; A then changes another cell of the row and leaves it.
TEST_P(LinhasDuasEstacoes, LinhaAlteradaPorOutraEstacaoERecusadaEMostradaComoGuardada)
{
    emCadaTela([this](const Caso& c, Tela& t, testsupport::ScriptedDialogs& d) {
        const QString digitadaAntes = coluna(c, c.digitada);
        outraEstacaoAltera(c);
        d.answerOk();
        gradeteste::digitarEDescer(t.grade, QString::fromLatin1(c.digitado));
        EXPECT_EQ(d.lastText(), Alterado);
        // What B stored stands, A's change is not written, and the row shows it.
        EXPECT_EQ(coluna(c, c.digitada), digitadaAntes);
        mostraOQueAOutraGuardou(t, c);
        EXPECT_FALSE(t.grade->dados.isEditing());
        // The grid goes on: the change typed again is stored over B's row.
        gradeteste::naPrimeiraLinha(t.grade, c.digitada);
        gradeteste::digitarEDescer(t.grade, QString::fromLatin1(c.digitado));
        EXPECT_DOUBLE_EQ(coluna(c, c.digitada).toDouble(), QString::fromLatin1(c.digitado).toDouble());
        EXPECT_DOUBLE_EQ(coluna(c, c.outra).toDouble(), c.valorOutra);
    });
}

// Station B deletes the row; A's change of it is refused, the row leaves the
// grid and is not stored again under another number.
TEST_P(LinhasDuasEstacoes, LinhaExcluidaPorOutraEstacaoNaoVoltaPelaGrade)
{
    emCadaTela([this](const Caso& c, Tela& t, testsupport::ScriptedDialogs& d) {
        outraEstacaoExclui(c);
        d.answerOk();
        gradeteste::digitarEDescer(t.grade, QString::fromLatin1(c.digitado));
        EXPECT_EQ(d.lastText(), Alterado);
        EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(QString::fromLatin1(c.tabela)),
                      {{"E", EmpresaAtual}}),
                  QStringLiteral("0"));
        EXPECT_NE(t.grade->dados.state(), db::DatasetState::Edit);
    });
}

// Station B changes the row and commits; A, who read it before, deletes it
// with the Delete key: the deletion is refused and B's row stays, shown.
TEST_P(LinhasDuasEstacoes, LinhaAlteradaPorOutraEstacaoNaoEExcluidaPelaGrade)
{
    emCadaTela([this](const Caso& c, Tela& t, testsupport::ScriptedDialogs& d) {
        outraEstacaoAltera(c);
        gradeteste::mudarPrimeiraLinha(t.grade, d, true, nullptr, QString(), nullptr);
        EXPECT_EQ(d.lastText(), Alterado);
        mostraOQueAOutraGuardou(t, c);
    });
}

KELMARIS_ON_BOTH_ENGINES(LinhasDuasEstacoes);
