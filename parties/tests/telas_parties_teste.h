#pragma once
// The station of the parties screens' tests: the screens registered, the
// test user allowed to open them, and reads on a connection of the test's
// own (as another station sees the data).
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "parties/telas_parties.h"
#include "parties/ucons_cliente.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QTest>

class TelasParties : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        TelaAtual = 77;
        // The customer lookup opens at the customer chosen last.
        NomeClienteAtual.clear();
        RegistrarTelasParties();
        concederAcessoCadastros();
    }
    void TearDown() override
    {
        RegistrarTelasParties();
        ReiniciarProtocoloPesquisa();
        TesteComModulo::TearDown();
    }

    // The history rows of the test's company, newest first: "status|reference".
    QStringList historico()
    {
        return linhas("SELECT STATUS, REFERENCIA FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO DESC",
                      {{"E", EmpresaAtual}});
    }
};

namespace telasparties {

// The screen active with the focus in the widget, as the user would put it.
inline void focarCampo(QWidget& tela, QWidget* campo)
{
    QApplication::setActiveWindow(&tela);
    campo->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

// A key pressed where the screen's focus is.
inline void pressionar(QWidget& tela, Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier)
{
    QTest::keyClick(tela.focusWidget() ? tela.focusWidget() : &tela, tecla, modificadores);
}

// Types a code into the code field as the user does: enter, type, leave.
template <typename Tela>
void digitarCodigo(Tela& t, const QString& codigo)
{
    t.entrouCodigo();
    telasteste::digitar(t.edtCadastro, codigo);
    t.saiuCodigo();
}

// What a screen holds of its row, "column=value" for the columns given
// ("<null>" for NULL).
inline QString valoresRegistro(const db::RecordSet& registro, const QStringList& colunas)
{
    QStringList r;
    for (const QString& c : colunas)
        r << c + QLatin1Char('=') + (registro.field(c).isNull() ? QStringLiteral("<null>") : registro.field(c).asString());
    return r.join(QLatin1Char(' '));
}

} // namespace telasparties
