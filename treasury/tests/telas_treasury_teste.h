#pragma once
// The station of the treasury screens' tests: the screens registered, the
// test user allowed to open them, and reads on a connection of the test's
// own (as another station sees the data).
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "services/udm.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/telas_teste.h"
#include "treasury/telas_treasury.h"
#include "treasury/ucons_plano_contas.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

class TelasTreasury : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        TelaAtual = 77;
        RegistrarTelasTreasury();
        concederAcessoCadastros();
    }
    void TearDown() override
    {
        RegistrarTelasTreasury();
        ReiniciarProtocoloPesquisa();
        PlanoContasSelecionado.clear();
        PlanoContasInicial.clear();
        PlanoContasFinal.clear();
        TesteComModulo::TearDown();
    }

    // The history rows of the test's company, newest first: "status|reference".
    QStringList historico()
    {
        return linhas("SELECT STATUS, REFERENCIA FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO DESC",
                      {{"E", EmpresaAtual}});
    }
    // A company switch of the test's company ("2" on, anything else off).
    void parametro(const QString& coluna, const QString& valor)
    {
        executar(QStringLiteral("UPDATE OR INSERT INTO PARSIS (EMPRESA, %1) VALUES (:E, :V) MATCHING (EMPRESA)")
                     .arg(coluna),
                 {{"E", EmpresaAtual}, {"V", valor}});
    }
    // The company's settlement password: "2" asks it of a user who is not an
    // administrator, "1" settles titles without it. Read again at once.
    void usarSenhaBaixa(const char* opcao)
    {
        parametro(QStringLiteral("USA_SENHA_ADMIN_BAIXA_TITULO"), QString::fromLatin1(opcao));
        dm->AbrirParametrosEmpresa();
    }
    void conta(const QString& codigo, const QString& descricao, const QString& tipo = QStringLiteral("Analítico"),
               const QString& lancamento = {})
    {
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO, INATIVO) "
                 "VALUES (:E, :C, :D, :T, :L, '1')",
                 {{"E", EmpresaAtual},
                  {"C", codigo},
                  {"D", descricao},
                  {"T", tipo},
                  {"L", lancamento.isEmpty() ? QVariant() : QVariant(lancamento)}});
    }
    void centro(int codigo, const QString& descricao, const QString& tipo = {})
    {
        executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO) VALUES (:E, :C, :D, :T, '1')",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", descricao}, {"T", tipo.isEmpty() ? QVariant() : QVariant(tipo)}});
    }
};

namespace telastreasury {

// The screen active with the focus in the widget, as the user would put it.
inline void focarCampo(QWidget& tela, QWidget* campo)
{
    QApplication::setActiveWindow(&tela);
    campo->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

// Stands in for a screen another one opens: notes the class it stands for
// and closes.
class TelaAbertaFalsa : public QDialog {
public:
    explicit TelaAbertaFalsa(QString classe) : classe_(std::move(classe)) {}
    static inline QStringList abertas;

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        abertas << classe_;
        QTimer::singleShot(0, this, &QDialog::accept);
    }

private:
    QString classe_;
};
// The class opens the stand-in until the screens are registered again.
inline void fingirTela(const QString& classe)
{
    RegistrarFormulario(classe, [classe] { return new TelaAbertaFalsa(classe); });
}

// Types a code into the code field as the user does: enter, type, leave.
template <typename Tela>
void digitarCodigo(Tela& t, const QString& codigo)
{
    t.entrouCodigo();
    telasteste::digitar(t.edtCadastro, codigo);
    t.saiuCodigo();
}

} // namespace telastreasury
