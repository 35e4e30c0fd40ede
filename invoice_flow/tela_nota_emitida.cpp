/*
 * Adapts the generic registration screen to invoices already issued, which can be altered but not
 * created. DeclaracaoNotaEmitida describes the table, its key and its lookup to the base class,
 * and the constructor sets the working series. The other methods supply the log texts, refuse an
 * invoice whose status forbids changes, and add fields that are only shown. The series lives in
 * the global SerieDocumento, shared with the lookup.
 */
#include "invoice_flow/tela_nota_emitida.h"

#include "frames/formularios.h"
#include "invoice_flow/alteracao_nota.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"

#include <QLabel>

DeclaracaoCadastro DeclaracaoNotaEmitida(const QStringList& gravadas, const QStringList& mostradas)
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("NOTA");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_CLIENTE");
    d.campos = gravadas;
    d.camposLeitura = mostradas;
    d.colunaEscopo = QStringLiteral("SERIE");
    // A function and not a value: the series is worked out when it is asked for, so a later change
    // of SerieDocumento counts.
    d.valorEscopo = [] { return QVariant(TelaNotaEmitida::SerieTrabalho()); };
    d.somenteAlteracao = true;
    d.abreComConsulta = false;
    d.commitRetaining = true;
    d.classeConsulta = QStringLiteral("Tfrmcons_nota_fiscal_venda");
    d.indiceNome = QStringLiteral("IDXEMISSAO_NOTA_FISCAL");
    d.modoPesquisa = QStringLiteral("s");
    d.textoPesquisaDescricao = false;
    d.mensagemRegistroBloqueado = QStringLiteral("O Registro está sendo utilizado por outro usuário. Verifique...");
    return d;
}

TelaNotaEmitida::TelaNotaEmitida(const QString& nomeFormulario, const QString& titulo, DeclaracaoCadastro declaracao,
                                 QWidget* parent)
    : TfrmCadastroBase(nomeFormulario, titulo, std::move(declaracao), parent)
{
    AbrirParametrosEmpresa();
    SerieDocumento = QString::number(ParsisEmpresaAtual().inteiro(parsis::Coluna::NOTA_SERIE));
    edtCadastro->setObjectName(QStringLiteral("edtnumero"));
    declareAction(QStringLiteral("ajuda_teclas"), {[this](ui::Trigger) {
                                                       // Restores this screen's title as the active one
                                                       // when the handler ends, after the help window
                                                       // closes.
                                                       RestaurarTelaAtiva restaurar{windowTitle()};
                                                       AbrirFormulario(QStringLiteral("Tfrmajuda_tecla_funcao"),
                                                                       nullptr, true);
                                                   },
                                                   nullptr, Qt::Key_F1});
}

// An empty or non-numeric series gives 0; " 1 " is trimmed, becomes "01" and gives 1.
int TelaNotaEmitida::SerieTrabalho()
{
    bool ok = false;
    const int serie = (QStringLiteral("0") + SerieDocumento.trimmed()).toInt(&ok);
    return ok ? serie : 0;
}

QString TelaNotaEmitida::textoNota(const QString& coluna) const
{
    // With no row there is no text to give, but a record being edited counts even when the query
    // is still empty.
    if (!query1->isActive() || (query1->isEmpty() && !query1->isEditing()))
        return {};
    const db::Field f = query1->field(coluna);
    return f.asString().trimmed();
}

// For series 1 and number 125 the log reads "Nota Fiscal..: 1 / 125".
QString TelaNotaEmitida::referenciaLog(const QVariant& codigo) const
{
    return QStringLiteral("Nota Fiscal..: ") + textoNota(QStringLiteral("SERIE")) + QStringLiteral(" / ") +
           codigo.toString();
}

QString TelaNotaEmitida::observacaoLog() const
{
    return textoNota(QStringLiteral("NOME_CLIENTE")) + QStringLiteral(" ( ") + textoNota(QStringLiteral("CLIENTE")) +
           QStringLiteral(" )");
}

void TelaNotaEmitida::recusarStatus(const QString& status)
{
    // The message comes first, then the changes are undone and the focus returns to the number,
    // ready for another invoice.
    MensagemAtencao(MensagemNotaNaoAlteravel(status));
    desfazerAlteracoes();
    focar(edtCadastro);
}

ui::DataLineEdit* TelaNotaEmitida::adicionarMostrado(const QString& rotulo, const QString& coluna)
{
    ui::DataLineEdit* e = adicionarTexto(rotulo, coluna, ui::CharCase::Normal);
    // The column can be seen but not typed in, and Tab passes over it.
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}
