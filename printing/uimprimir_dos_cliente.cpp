#include "printing/uimprimir_dos_cliente.h"

#include "frames/formularios.h"
#include "frames/relatorio_base.h"
#include "printing/botoes_hub.h"
#include "printing/documentos_financeiros.h"
#include "printing/ficha_cotacao.h"
#include "printing/ficha_pedido_venda.h"
#include "printing/telas_etiquetas.h"
#include "printing/valores_documentos.h"
#include "frames/menu_principal.h"
#include "services/udm.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/impressao_texto.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"

#include <QDate>
#include <QVBoxLayout>

Tfrmimprimir_dos_cliente::Tfrmimprimir_dos_cliente(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmimprimir_dos_cliente"));
    setWindowTitle(QStringLiteral("Impressão de Documentos ( Cliente ) Configuração do Cliente..."));
    auto* layout = new QVBoxLayout(this);
    CriarBotoesHub<Tfrmimprimir_dos_cliente>(this, layout, {
        {&btnnota, "btnnota", "Nota Fiscal", &Tfrmimprimir_dos_cliente::btnnotaClick},
        {&btnpedido_venda, "btnpedido_venda", "Pedido Venda", &Tfrmimprimir_dos_cliente::btnpedido_vendaClick},
        {&btncotacao, "btncotacao", "Cotação de Preços", &Tfrmimprimir_dos_cliente::btncotacaoClick},
        {&btnboleto, "btnboleto", "Boleto", &Tfrmimprimir_dos_cliente::btnboletoClick},
        {&btnduplicata, "btnduplicata", "Duplicata", &Tfrmimprimir_dos_cliente::btnduplicataClick},
        {&btnpromissoria, "btnpromissoria", "Promissória", &Tfrmimprimir_dos_cliente::btnpromissoriaClick},
        {&btnordem_pagamento, "btnordem_pagamento", "Ordem Pagamento",
         &Tfrmimprimir_dos_cliente::btnordem_pagamentoClick},
        {&btnorcamento, "btnorcamento", "Orçamento ", &Tfrmimprimir_dos_cliente::btnorcamentoClick},
        {&btncontrole_interno, "btncontrole_interno", "Controle Interno",
         &Tfrmimprimir_dos_cliente::btncontrole_internoClick},
        {&btnordem_montagem, "btnordem_montagem", "Ordem Montagem", &Tfrmimprimir_dos_cliente::btnordem_montagemClick},
        {&btnordem_producao, "btnordem_producao", "Produção", &Tfrmimprimir_dos_cliente::btnordem_producaoClick},
        {&btnpedido_compra, "btnpedido_compra", "Pedido Compras", &Tfrmimprimir_dos_cliente::btnpedido_compraClick},
        {&btnordem_servico, "btnordem_servico", "Ordem de Serviço", &Tfrmimprimir_dos_cliente::btnordem_servicoClick},
        {&btnficha_cliente, "btnficha_cliente", "Ficha do Cliente", &Tfrmimprimir_dos_cliente::btnficha_clienteClick},
        {&btnficha_preencher, "btnficha_preencher", "Ficha Preenchida", nullptr},
        {&btnficha_representante, "btnficha_representante", "Ficha do Representante",
         &Tfrmimprimir_dos_cliente::btnficha_representanteClick},
        {&btnficha_fornecedor, "btnficha_fornecedor", "Ficha do Fornecedor",
         &Tfrmimprimir_dos_cliente::btnficha_fornecedorClick},
        {&btnficha_transportadora, "btnficha_transportadora", "Ficha da Transportadora",
         &Tfrmimprimir_dos_cliente::btnficha_transportadoraClick},
        {&btnrequisicao_material, "btnrequisicao_material", "Requisição Material",
         &Tfrmimprimir_dos_cliente::btnrequisicao_materialClick},
        {&btnsolicitacao_ordem_compra, "btnsolicitacao_ordem_compra", "Solicit. Ordem Compra",
         &Tfrmimprimir_dos_cliente::btnsolicitacao_ordem_compraClick},
        {&btnorcamento_compra_montagem, "btnorcamento_compra_montagem", "Orçam. Compra Montagem",
         &Tfrmimprimir_dos_cliente::btnorcamento_compra_montagemClick},
        {&btncarne, "btncarne", "Carne", &Tfrmimprimir_dos_cliente::btncarneClick},
        {&btnetiqueta_produto, "btnetiqueta_produto", "Etiqueta Produto",
         &Tfrmimprimir_dos_cliente::btnetiqueta_produtoClick},
        {&btnchecklist_engenharia, "btnchecklist_engenharia", "Checklist Engenharia",
         &Tfrmimprimir_dos_cliente::btnchecklist_engenhariaClick},
        {&btncotacao_transporte, "btncotacao_transporte", "Cotação de Transporte",
         &Tfrmimprimir_dos_cliente::btncotacao_transporteClick},
        {&btnorcamento_compactado, "btnorcamento_compactado", "Orçamento Compactado", nullptr},
        {&btnpedido_fornecedor, "btnpedido_fornecedor", "Pedido Fornecedor", nullptr},
        {&btnrecibo_sem_titulo_cliente, "btnrecibo_sem_titulo_cliente", "Recibo sem Título Cliente", nullptr},
        {&btnrecibo_com_titulo, "btnrecibo_com_titulo", "Recibo com Título", nullptr},
    });
    connect(btnficha_preencher, &QPushButton::clicked, this, [this] { btnficha_preencherClick(); });
    frmimprimir_dos_cliente = this;
}

Tfrmimprimir_dos_cliente::~Tfrmimprimir_dos_cliente()
{
    // A run its caller left open ends with the hub (the destructor closes it).
    execucao_.reset();
    if (frmimprimir_dos_cliente == this)
        frmimprimir_dos_cliente = nullptr;
}

QWidget* Tfrmimprimir_dos_cliente::dono()
{
    // The hub is not shown: its dialogs stand over the screen that uses it.
    return isVisible() || !parentWidget() ? this : parentWidget();
}

namespace {

bool assumidoCliente(const char* botao)
{
    return AoImprimirDocumentoCliente && AoImprimirDocumentoCliente(QString::fromLatin1(botao));
}

} // namespace

bool Tfrmimprimir_dos_cliente::repassar(bool (Tfrmimprimir_dos::*acao)())
{
    TituloTelaAtiva = windowTitle();
    Tfrmimprimir_dos hub(this);
    return (hub.*acao)();
}

// Buttons with no document of their own end silently.
bool Tfrmimprimir_dos_cliente::semDocumento()
{
    TituloTelaAtiva = windowTitle();
    return false;
}

bool Tfrmimprimir_dos_cliente::btnnotaClick()
{
    if (assumidoCliente("btnnota"))
        return true;
    TituloTelaAtiva = windowTitle();
    return ImprimirNotaFormulario(dono());
}

bool Tfrmimprimir_dos_cliente::btnpedido_vendaClick()
{
    if (assumidoCliente("btnpedido_venda"))
        return true;
    TituloTelaAtiva = windowTitle();
    return ImprimirPedidoVendaCliente(EmpresaAtual, NumeroDocumento, dono());
}

bool Tfrmimprimir_dos_cliente::btncotacaoClick()
{
    if (assumidoCliente("btncotacao"))
        return true;
    // The request without prices, for the supplier to fill in.
    TituloTelaAtiva = windowTitle();
    ImprimirCotacao(EmpresaAtual, NumeroDocumento, dono(), false);
    return DestinoImpressao != 0;
}

bool Tfrmimprimir_dos_cliente::btnboletoClick()
{
    return repassar(&Tfrmimprimir_dos::btnboletoClick);
}

bool Tfrmimprimir_dos_cliente::btnduplicataClick()
{
    return repassar(&Tfrmimprimir_dos::btnduplicataClick);
}

bool Tfrmimprimir_dos_cliente::btnpromissoriaClick()
{
    return repassar(&Tfrmimprimir_dos::btnpromissoriaClick);
}

bool Tfrmimprimir_dos_cliente::btnordem_pagamentoClick()
{
    if (ImprimirOrdemPagamento)
        return ImprimirOrdemPagamento();
    return repassar(&Tfrmimprimir_dos::btnpromissoriaClick);
}

bool Tfrmimprimir_dos_cliente::btnorcamentoClick()
{
    return repassar(&Tfrmimprimir_dos::btnorcamentoClick);
}

bool Tfrmimprimir_dos_cliente::btncontrole_internoClick()
{
    return repassar(&Tfrmimprimir_dos::btncontrole_internoClick);
}

bool Tfrmimprimir_dos_cliente::btnordem_montagemClick()
{
    return repassar(&Tfrmimprimir_dos::btnordem_montagemClick);
}

bool Tfrmimprimir_dos_cliente::btnordem_producaoClick()
{
    // The fixed hub prints every production order: the hand-over ends there.
    return repassar(&Tfrmimprimir_dos::btnordem_producaoClick);
}

bool Tfrmimprimir_dos_cliente::btnpedido_compraClick()
{
    return repassar(&Tfrmimprimir_dos::btnpedido_compraClick);
}

bool Tfrmimprimir_dos_cliente::btnordem_servicoClick()
{
    return repassar(&Tfrmimprimir_dos::btnordem_servicoClick);
}

bool Tfrmimprimir_dos_cliente::btnficha_clienteClick()
{
    return repassar(&Tfrmimprimir_dos::btnficha_clienteClick);
}

void Tfrmimprimir_dos_cliente::btnficha_preencherClick()
{
    repassar(&Tfrmimprimir_dos::btnficha_cliente_preenchidaClick);
}

bool Tfrmimprimir_dos_cliente::btnficha_representanteClick()
{
    return repassar(&Tfrmimprimir_dos::btnficha_representanteClick);
}

bool Tfrmimprimir_dos_cliente::btnficha_fornecedorClick()
{
    return repassar(&Tfrmimprimir_dos::btnficha_fornecedorClick);
}

bool Tfrmimprimir_dos_cliente::btnficha_transportadoraClick()
{
    return repassar(&Tfrmimprimir_dos::btnficha_transportadoraClick);
}

bool Tfrmimprimir_dos_cliente::btnrequisicao_materialClick()
{
    return repassar(&Tfrmimprimir_dos::btnrequisicao_materialClick);
}

bool Tfrmimprimir_dos_cliente::btnsolicitacao_ordem_compraClick()
{
    return repassar(&Tfrmimprimir_dos::btnsolicitacao_ordem_compraClick);
}

bool Tfrmimprimir_dos_cliente::btnorcamento_compra_montagemClick()
{
    return repassar(&Tfrmimprimir_dos::btnorcamento_compra_montagemClick);
}

bool Tfrmimprimir_dos_cliente::btncarneClick()
{
    return assumidoCliente("btncarne") || semDocumento();
}

bool Tfrmimprimir_dos_cliente::btnetiqueta_produtoClick()
{
    return assumidoCliente("btnetiqueta_produto") || semDocumento();
}

bool Tfrmimprimir_dos_cliente::btnchecklist_engenhariaClick()
{
    return assumidoCliente("btnchecklist_engenharia") || semDocumento();
}

bool Tfrmimprimir_dos_cliente::btncotacao_transporteClick()
{
    return assumidoCliente("btncotacao_transporte") || semDocumento();
}

// ---- The trade-bill hook ----

QStringList ValoresDuplicataCliente(const QString& emissao, const QString& vencimento, const QString& parcela,
                                    const QString& notaFiscal, const QString& cliente, const QString& nome,
                                    const QString& endereco, const QString& bairro, const QString& cep,
                                    const QString& cidade, const QString& estado, const QString& cnpjCpf,
                                    const QString& ieRg, double valor)
{
    const QDate dia = QDate::fromString(emissao.trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QString venc = vencimento.trimmed();
    const ValorExtensoDividido extenso = DividirValorExtenso(valor);
    const QString instalment = parcela.trimmed().toInt() == 0 ? QStringLiteral("1") : parcela.trimmed();
    return {dia.isValid() ? QString::number(dia.day()) : QString(),
            dia.isValid() ? ObterNomeMesExtenso(dia.month()) : QString(),
            dia.isValid() ? QString::number(dia.year()) : QString(),
            notaFiscal,
            FormatarValorMilhar(valor),
            instalment,
            TextoNumero(valor),
            venc.size() == 10 ? venc.left(6) + venc.mid(8, 2) : venc,
            cliente + QStringLiteral(" - ") + nome,
            bairro.trimmed().isEmpty() ? endereco : endereco + QStringLiteral(" - ") + bairro,
            cidade,
            cep,
            estado,
            cnpjCpf,
            ieRg,
            cidade + QStringLiteral(" - ") + estado,
            extenso.linha1,
            extenso.linha2};
}

bool Tfrmimprimir_dos_cliente::AbrirDuplicatas()
{
    if (execucao_)
        return true;
    auto execucao = std::make_unique<ExecucaoImpressaoTexto>(
        CaminhoModeloServidor(QStringLiteral("docs_cliente/duplicata.kvp")), PortaImpressora1);
    execucao->completarFolha = false;
    if (!execucao->iniciar())
        return false;
    execucao_ = std::move(execucao);
    return true;
}

bool Tfrmimprimir_dos_cliente::FecharDuplicatas()
{
    if (!execucao_)
        return false;
    const std::unique_ptr<ExecucaoImpressaoTexto> execucao = std::move(execucao_);
    return execucao->concluir();
}

bool Tfrmimprimir_dos_cliente::ImprimirDuplicata(const QString& emissao, const QString& vencimento, const QString&,
                                                 const QString& parcela, const QString& notaFiscal,
                                                 const QString& cliente, const QString& nome, const QString& endereco,
                                                 const QString& bairro, const QString& cep, const QString& cidade,
                                                 const QString& estado, const QString& cnpjCpf, const QString& ieRg,
                                                 double valor)
{
    const bool sozinha = !execucao_;
    if (sozinha && !AbrirDuplicatas())
        return false;
    const QStringList v = ValoresDuplicataCliente(emissao, vencimento, parcela, notaFiscal, cliente, nome, endereco,
                                                  bairro, cep, cidade, estado, cnpjCpf, ieRg, valor);
    const bool escrita = execucao_->documento([&v] { DefinirValoresImpressao(v); });
    if (!escrita) {
        // The run closed its output when it told the error.
        execucao_.reset();
        return false;
    }
    return !sozinha || FecharDuplicatas();
}

void RegistrarTelasPrinting()
{
    RegistrarFormulario<Tfrmimprimir_dos_cliente>(QStringLiteral("Tfrmimprimir_dos_cliente"));
    RegistrarTelasEtiquetas();
}
