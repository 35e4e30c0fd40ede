/*
 * Describes the customer's blocking reason as a single text column of the CLIENTE row and gives
 * that description to a general text dialog, which does the work. The constructor then publishes
 * the dialog's memo under this screen's own name and adds keys to it.
 */
#include "parties/ucad_cliente_motivo_bloquear_venda.h"

#include "parties/campos_parte.h"
#include "services/globais.h"
#include "frames/menu_principal.h"

namespace {

DeclaracaoTextoRegistro declaracaoMotivoBloqueio()
{
    DeclaracaoTextoRegistro d;
    d.nomeFormulario = QStringLiteral("frmcad_cliente_motivo_bloquear_venda");
    d.titulo = QStringLiteral("Cadastro dos Clientes...");
    d.tabela = QStringLiteral("CLIENTE");
    d.colunaChave = QStringLiteral("CADASTRO");
    d.colunaTexto = QStringLiteral("MOTIVO_BLOQUEAR_VENDA");
    d.tituloGrupo = QStringLiteral(" Motivo do Bloqueio da Venda ");
    // The name shown is never written back.
    d.colunaNome = QStringLiteral("NOME");
    d.rotuloNome = QStringLiteral("Razão Social / Nome do Cliente");
    d.nomeCampoTexto = QStringLiteral("mmmotivo_bloquear_venda");
    d.caixaAlta = true;
    d.enterSai = true;
    d.mensagemSemRegistro = QStringLiteral("Cliente não gravado. Grave o cliente antes de informar o motivo do bloqueio.");
    d.tamanho = QSize(560, 260);
    return d;
}

} // namespace

// The key is passed as a function, so ClienteAtual is read when the base calls it and not when the
// arguments are built.
Tfrmcad_cliente_motivo_bloquear_venda::Tfrmcad_cliente_motivo_bloquear_venda(QWidget* parent)
    : DialogoTextoRegistro(declaracaoMotivoBloqueio(), [] { return ClienteAtual; }, parent)
{
    // Only a second pointer to the memo of the base, so it must not be deleted through this name.
    mmmotivo_bloquear_venda = memo;
    // The arrows leave the reason as they do any other field.
    keys().addAction({Qt::Key_Down, Qt::NoModifier, [this] { focusNextChild(); }, false, memo});
    keys().addAction({Qt::Key_Up, Qt::NoModifier, [this] { focusPreviousChild(); }, false, memo});
    // F1 the function keys, F2 the customer history.
    TeclasAjudaHistoricoCliente(*this);
}
