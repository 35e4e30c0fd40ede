// Layouts of one report screen reading different rows, a group key chosen
// when the report runs, and work tables loaded once in a given order.
#include "frames/relatorio_base.h"

#include "tests/support/relatorios_teste.h"

#include <QComboBox>

using relatoriosteste::RelatorioTeste;
using relatoriosteste::textos;

namespace {

// Users from the query; a work table of the screen, and tbtemp, with rows of
// their own; a day group whose date column the combo chooses.
class RelatorioFontes : public TRelatorioBase {
public:
    RelatorioFontes() : TRelatorioBase(QStringLiteral("frmrel_fontes_teste"), QStringLiteral("Fontes..."))
    {
        cbfiltro = adicionarCombo(QStringLiteral("cbfiltro"), QStringLiteral("Filtrar por"),
                                  {QStringLiteral("Emissão"), QStringLiteral("Vencimento")}, 0);
        extra = adicionarTabelaTrabalho(QStringLiteral("tbextra"));
        for (const auto& [nome, fonte] : {std::pair{"consulta", ""}, std::pair{"trabalho", "tbextra"},
                                          std::pair{"temp", "tbtemp"}}) {
            auto& l = adicionarLayout(QString::fromLatin1(nome));
            l.fonte = QString::fromLatin1(fonte);
            auto& layout = l.relatorio.layout();
            layout.detail.height = 12;
            layout.detail.addField({0, 0, 200, 12}, QStringLiteral("NOME"));
            if (l.fonte == QStringLiteral("tbextra")) {
                auto& g = AdicionarGrupoEmExecucao(layout, QStringLiteral("dia"), [this] {
                    return QStringList{cbfiltro->currentIndex() == 0 ? QStringLiteral("EMISSAO")
                                                                      : QStringLiteral("VENCIMENTO")};
                });
                g.footer.height = 12;
                g.footer.addLabel({0, 0, 100, 12}, QStringLiteral("DIA"));
                g.footer.addTotal({100, 0, 100, 12}, report::TotalKind::Sum, QStringLiteral("VALOR"), QStringLiteral(",0.00"));
            }
        }
        definirPadroesNaCriacao(true);
        concluirMontagem();
    }
    QString montarTitulo() override { return QStringLiteral("Fontes"); }
    void montarConsulta(SqlRelatorio& sql) override
    {
        sql << QStringLiteral("SELECT LOGIN NOME FROM USUARIO_SISTEMA WHERE EMPRESA = :EMPRESA ORDER BY CADASTRO");
        sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    }
    bool carregarDados() override
    {
        for (db::MemoryTable* t : {extra, tbtemp.get()}) {
            t->clearFields();
            t->addField(QStringLiteral("NOME"), db::FieldType::VarChar, 20);
            t->addField(QStringLiteral("EMISSAO"), db::FieldType::Date);
            t->addField(QStringLiteral("VENCIMENTO"), db::FieldType::Date);
            t->addField(QStringLiteral("VALOR"), db::FieldType::Double);
            t->open();
        }
        tbtemp->appendRecord({QStringLiteral("TEMPORARIA"), QVariant(), QVariant(), 0.0});
        LinhasTabelaTrabalho linhas(*extra);
        const QDate d1(2024, 3, 1), d2(2024, 3, 2);
        // Issued on the 1st, due on the 1st or the 2nd: the groups differ by date kind.
        linhas.adicionar({QStringLiteral("C"), d1, d2, 30.0});
        linhas.adicionar({QStringLiteral("A"), d1, d1, 10.0});
        linhas.adicionar({QStringLiteral("B"), d1, d2, 20.0});
        linhas.ordenar({QString::fromLatin1(cbfiltro->currentIndex() == 0 ? "EMISSAO" : "VENCIMENTO"),
                        QStringLiteral("NOME")});
        linhas.carregar();
        return !query1->isEmpty();
    }

    QComboBox* cbfiltro;
    db::MemoryTable* extra;
};

class RelatorioFontesTeste : public RelatorioTeste {};

} // namespace

TEST_P(RelatorioFontesTeste, EachLayoutReadsItsOwnRowsAndTheGroupKeyFollowsTheRun)
{
    usuario(7, QStringLiteral("PEDRO"));
    RelatorioFontes r;
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_TRUE(textos(r.layoutRelatorio(QStringLiteral("consulta"))).contains(QStringLiteral("PEDRO")));
    EXPECT_EQ(textos(r.layoutRelatorio(QStringLiteral("temp"))), QStringList{QStringLiteral("TEMPORARIA")});
    // By issue date all three rows are one day.
    EXPECT_EQ(textos(r.layoutRelatorio(QStringLiteral("trabalho"))),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("DIA"),
                           QStringLiteral("60,00")}));
    // The same layout by due date: two days, in the order the rows were loaded.
    r.cbfiltro->setCurrentIndex(1);
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(textos(r.layoutRelatorio(QStringLiteral("trabalho"))),
              (QStringList{QStringLiteral("A"), QStringLiteral("DIA"), QStringLiteral("10,00"), QStringLiteral("B"),
                           QStringLiteral("C"), QStringLiteral("DIA"), QStringLiteral("50,00")}));
}

TEST(LinhasTabelaTrabalho, SortsEmptyFirstNumbersAndDatesByValueAndDescendingOnRequest)
{
    db::MemoryTable t;
    t.addField(QStringLiteral("N"), db::FieldType::Integer);
    t.addField(QStringLiteral("D"), db::FieldType::Date);
    t.addField(QStringLiteral("S"), db::FieldType::VarChar, 10);
    t.open();
    LinhasTabelaTrabalho l(t);
    l.adicionar({10, QDate(2024, 1, 2), QStringLiteral("b")});
    l.adicionar({9, QDate(2024, 1, 2), QStringLiteral("a")});
    l.adicionar({QVariant(), QDate(2023, 12, 31), QStringLiteral("c")});
    l.adicionar({2, QDate(2024, 1, 1), QStringLiteral("d")});
    l.ordenar({QStringLiteral("D"), QStringLiteral("-N")});
    l.carregar();
    QStringList ordem;
    for (t.first(); !t.eof(); t.next())
        ordem << t.field(QStringLiteral("S")).asString();
    EXPECT_EQ(ordem, (QStringList{QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_TRUE(l.linhas().empty());
    // Numbers by value (9 before 10), empty before anything.
    EXPECT_LT(CompararValoresTabela(9, 10), 0);
    EXPECT_LT(CompararValoresTabela(QVariant(), 0), 0);
    EXPECT_EQ(CompararValoresTabela(2.0, 2), 0);
    // Days among themselves, a day against a date and time, and texts.
    EXPECT_GT(CompararValoresTabela(QDate(2024, 1, 2), QDate(2024, 1, 1)), 0);
    EXPECT_EQ(CompararValoresTabela(QDate(2024, 1, 2), QDate(2024, 1, 2)), 0);
    EXPECT_LT(CompararValoresTabela(QDate(2024, 1, 1), QDateTime(QDate(2024, 1, 1), QTime(10, 0))), 0);
    EXPECT_LT(CompararValoresTabela(QStringLiteral("ALFA"), QStringLiteral("BETA")), 0);
    EXPECT_EQ(CompararValoresTabela(QStringLiteral("ALFA"), QStringLiteral("ALFA")), 0);
}

KELMARIS_ON_BOTH_ENGINES(RelatorioFontesTeste);
