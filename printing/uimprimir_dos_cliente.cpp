#include "printing/uimprimir_dos_cliente.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/relatorio_base.h"
#include "printing/ficha_cliente.h"
#include "printing/ficha_fornecedor.h"
#include "printing/ficha_orcamento.h"
#include "printing/ficha_pedido_venda.h"
#include "printing/ficha_transportadora.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/report/preview.h"

#include <QPushButton>
#include <QVBoxLayout>

Tfrmimprimir_dos_cliente::Tfrmimprimir_dos_cliente(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmimprimir_dos_cliente"));
    setWindowTitle(QStringLiteral("Impressão de Documentos ( Cliente ) Configuração do Cliente..."));
    auto* layout = new QVBoxLayout(this);
    const auto botao = [this, layout](const QString& texto, const QString& nome, void (Tfrmimprimir_dos_cliente::*acao)()) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, acao] { (this->*acao)(); });
        return b;
    };
    btnficha_cliente = botao(QStringLiteral("Ficha do Cliente"), QStringLiteral("btnficha_cliente"),
                             &Tfrmimprimir_dos_cliente::btnficha_clienteClick);
    btnficha_preencher = botao(QStringLiteral("Ficha Preenchida"), QStringLiteral("btnficha_preencher"),
                               &Tfrmimprimir_dos_cliente::btnficha_preencherClick);
    btnficha_fornecedor = botao(QStringLiteral("Ficha do Fornecedor"), QStringLiteral("btnficha_fornecedor"),
                                &Tfrmimprimir_dos_cliente::btnficha_fornecedorClick);
    btnficha_transportadora = botao(QStringLiteral("Ficha da Transportadora"), QStringLiteral("btnficha_transportadora"),
                                    &Tfrmimprimir_dos_cliente::btnficha_transportadoraClick);
    btnpedido_venda = botao(QStringLiteral("Pedido Venda"), QStringLiteral("btnpedido_venda"),
                            &Tfrmimprimir_dos_cliente::btnpedido_vendaClick);
    btnordem_montagem = botao(QStringLiteral("Ordem Montagem"), QStringLiteral("btnordem_montagem"),
                              &Tfrmimprimir_dos_cliente::btnordem_montagemClick);
    btnordem_producao = botao(QStringLiteral("Produção"), QStringLiteral("btnordem_producao"),
                              &Tfrmimprimir_dos_cliente::btnordem_producaoClick);
    btnchecklist_engenharia = botao(QStringLiteral("Checklist Engenharia"), QStringLiteral("btnchecklist_engenharia"),
                                    &Tfrmimprimir_dos_cliente::btnchecklist_engenhariaClick);
    btncotacao_transporte = botao(QStringLiteral("Cotação de Transporte"), QStringLiteral("btncotacao_transporte"),
                                  &Tfrmimprimir_dos_cliente::btncotacao_transporteClick);
    btnorcamento = botao(QStringLiteral("Orçamento"), QStringLiteral("btnorcamento"),
                         &Tfrmimprimir_dos_cliente::btnorcamentoClick);
    frmimprimir_dos_cliente = this;
}

Tfrmimprimir_dos_cliente::~Tfrmimprimir_dos_cliente()
{
    if (frmimprimir_dos_cliente == this)
        frmimprimir_dos_cliente = nullptr;
}

void Tfrmimprimir_dos_cliente::imprimirFicha(FichaCadastro& ficha, bool somenteEncontrada)
{
    // The hub is not shown: its dialogs stand over the screen that uses it.
    QWidget* dono = isVisible() || !parentWidget() ? this : parentWidget();
    // A graphic sheet only: no text printing, no e-mail.
    const int destino = PerguntarDestinoRelatorio(false, false, dono);
    if (!somenteEncontrada || ficha.encontrado()) {
        report::Report& r = ficha.relatorio();
        r.setPaperCode(TipoPapel);
        SaidaRelatorio(r, destino, dono);
    }
    report::closeAllPreviews();
}

void Tfrmimprimir_dos_cliente::btnficha_clienteClick()
{
    AbrirParametrosEmpresa();
    FichaCliente ficha(EmpresaAtual, NumeroDocumento);
    imprimirFicha(ficha, true);
}

void Tfrmimprimir_dos_cliente::btnficha_preencherClick()
{
    AbrirParametrosEmpresa();
    FichaCliente ficha(EmpresaAtual, ClienteAtual, true);
    imprimirFicha(ficha, true);
}

void Tfrmimprimir_dos_cliente::btnficha_fornecedorClick()
{
    AbrirParametrosEmpresa();
    FichaFornecedor ficha(EmpresaAtual, NumeroDocumento);
    imprimirFicha(ficha, false);
}

void Tfrmimprimir_dos_cliente::btnficha_transportadoraClick()
{
    AbrirParametrosEmpresa();
    FichaTransportadora ficha(EmpresaAtual, NumeroDocumento);
    imprimirFicha(ficha, true);
}

namespace {

bool operacaoAssumida(const char* botao)
{
    return AoImprimirDocumentoCliente && AoImprimirDocumentoCliente(QString::fromLatin1(botao));
}

} // namespace

void Tfrmimprimir_dos_cliente::btnpedido_vendaClick()
{
    if (operacaoAssumida("btnpedido_venda"))
        return;
    AbrirParametrosEmpresa();
    FichaPedidoVenda ficha(EmpresaAtual, NumeroDocumento);
    if (!ficha.encontrado())
        return;
    imprimirDocumento(ficha, QStringLiteral("Pedido_Venda_"),
                      QStringLiteral("Pedido de Venda Nº ") + QString::number(NumeroDocumento), {});
}

void Tfrmimprimir_dos_cliente::imprimirDocumento(FichaCadastro& ficha, const QString& prefixoArquivo,
                                                 const QString& assunto, const QStringList& destinatarios)
{
    QWidget* dono = isVisible() || !parentWidget() ? this : parentWidget();
    report::Report& r = ficha.relatorio();
    r.setPaperCode(TipoPapel);
    if (DestinoImpressao == 4) {
        const QString arquivo =
            CaminhoAnexoUnico(prefixoArquivo + QString::number(NumeroDocumento) + QStringLiteral(".pdf"));
        if (r.savePdf(arquivo))
            EnviarEmailRelatorio(assunto, QString(), destinatarios, {arquivo});
    } else {
        SaidaRelatorio(r, DestinoImpressao, dono);
    }
    report::closeAllPreviews();
}

void Tfrmimprimir_dos_cliente::btnorcamentoClick()
{
    if (operacaoAssumida("btnorcamento"))
        return;
    AbrirParametrosEmpresa();
    FichaOrcamento ficha(EmpresaAtual, NumeroDocumento);
    if (!ficha.encontrado()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return;
    }
    // Without an address on the quote the mail program asks for one.
    const QString email = ficha.valor(QStringLiteral("EMAIL")).toString().trimmed();
    imprimirDocumento(ficha, QStringLiteral("Orcamento_"),
                      QStringLiteral("Orçamento Nº %1").arg(NumeroDocumento, 6, 10, QLatin1Char('0')),
                      email.isEmpty() ? QStringList() : QStringList{email});
}

void Tfrmimprimir_dos_cliente::btnordem_montagemClick()
{
    // The fixed document hub prints the assembly order.
    if (!operacaoAssumida("btnordem_montagem"))
        AbrirFormulario(QStringLiteral("Tfrmimprimir_dos"), nullptr, true);
}

void Tfrmimprimir_dos_cliente::btnordem_producaoClick()
{
    if (!operacaoAssumida("btnordem_producao"))
        AbrirFormulario(QStringLiteral("Tfrmimprimir_dos"), nullptr, true);
}

void Tfrmimprimir_dos_cliente::btnchecklist_engenhariaClick()
{
    operacaoAssumida("btnchecklist_engenharia");
}

void Tfrmimprimir_dos_cliente::btncotacao_transporteClick()
{
    operacaoAssumida("btncotacao_transporte");
}

void RegistrarTelasPrinting()
{
    RegistrarFormulario<Tfrmimprimir_dos_cliente>(QStringLiteral("Tfrmimprimir_dos_cliente"));
}
