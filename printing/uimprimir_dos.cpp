#include "printing/uimprimir_dos.h"

#include "frames/relatorio_base.h"
#include "printing/botoes_hub.h"
#include "printing/documentos_financeiros.h"
#include "printing/ficha_cliente.h"
#include "printing/ficha_cliente_preenchida.h"
#include "printing/ficha_controle_interno.h"
#include "printing/ficha_fornecedor.h"
#include "printing/ficha_funcionario.h"
#include "printing/ficha_solicitacao_emprego.h"
#include "printing/ficha_orcamento.h"
#include "printing/ficha_ordem_producao.h"
#include "printing/layouts_ordens.h"
#include "printing/ordem_montagem.h"
#include "printing/ordem_servico_texto.h"
#include "printing/ordem_producao_faccao_texto.h"
#include "printing/ordem_producao_texto.h"
#include "printing/ficha_requisicao_material.h"
#include "printing/ficha_cotacao.h"
#include "printing/email_fornecedor.h"
#include "printing/ficha_pedido_compra.h"
#include "printing/ficha_orcamento_compra_montagem.h"
#include "printing/ficha_solicitacao_devolucao.h"
#include "printing/ficha_representante.h"
#include "printing/ficha_solicitacao_ordem_compra.h"
#include "printing/ficha_transportadora.h"
#include "frames/menu_principal.h"
#include "services/udm.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "platform/report/preview.h"
#include "platform/ui/dialogs.h"

#include <QDir>
#include <QVBoxLayout>

void DefinirChaveDocumento(const ChaveDocumento& chave)
{
    NumeroDocumento = chave.numero;
    TipoDocumento = chave.tipo;
    SerieDocumento = chave.serie;
    ClienteAtual = chave.cliente;
}

Tfrmimprimir_dos::Tfrmimprimir_dos(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmimprimir_dos"));
    setWindowTitle(QStringLiteral("Impressão de Documentos ( Fixo ) padrão da Kelmaris Duzadora..."));
    auto* layout = new QVBoxLayout(this);
    CriarBotoesHub<Tfrmimprimir_dos>(this, layout, {
        {&btntitulo_aberto, "btntitulo_aberto", "Títulos Abertos", &Tfrmimprimir_dos::btntitulo_abertoClick},
        {&btnboleto, "btnboleto", "Boleto", &Tfrmimprimir_dos::btnboletoClick},
        {&btnordem_montagem, "btnordem_montagem", "Ordem Montagem", &Tfrmimprimir_dos::btnordem_montagemClick},
        {&btncontrole_interno, "btncontrole_interno", "Controle Interno", &Tfrmimprimir_dos::btncontrole_internoClick},
        {&btnpedido_compra, "btnpedido_compra", "Pedido Compra", &Tfrmimprimir_dos::btnpedido_compraClick},
        {&btnordem_servico, "btnordem_servico", "Ordem de Serviço", &Tfrmimprimir_dos::btnordem_servicoClick},
        {&btnordem_producao, "btnordem_producao", "Produção", &Tfrmimprimir_dos::btnordem_producaoClick},
        {&btnpromissoria, "btnpromissoria", "Promissória", &Tfrmimprimir_dos::btnpromissoriaClick},
        {&btnduplicata, "btnduplicata", "Duplicata", &Tfrmimprimir_dos::btnduplicataClick},
        {&btnrecibo_titulo_aberto, "btnrecibo_titulo_aberto", "Recíbo Títulos Abertos",
         &Tfrmimprimir_dos::btnrecibo_titulo_abertoClick},
        {&btndespesa, "btndespesa", "Despesa", &Tfrmimprimir_dos::btndespesaClick},
        {&btnreceita, "btnreceita", "Receita", &Tfrmimprimir_dos::btnreceitaClick},
        {&btncotacao, "btncotacao", "Cotação de Preços", &Tfrmimprimir_dos::btncotacaoClick},
        {&btnorcamento, "btnorcamento", "Orçamento", &Tfrmimprimir_dos::btnorcamentoClick},
        {&btnrequisicao_material, "btnrequisicao_material", "Requisição de Materiais",
         &Tfrmimprimir_dos::btnrequisicao_materialClick},
        {&btnsolicitacao_ordem_compra, "btnsolicitacao_ordem_compra", "Solicit. Ordem Compra",
         &Tfrmimprimir_dos::btnsolicitacao_ordem_compraClick},
        {&btnsolicitacao_devolucao, "btnsolicitacao_devolucao", "Solicitação Devolução",
         &Tfrmimprimir_dos::btnsolicitacao_devolucaoClick},
        {&btnorcamento_compra_montagem, "btnorcamento_compra_montagem", "Orçam. Compra Montagem",
         &Tfrmimprimir_dos::btnorcamento_compra_montagemClick},
        {&btnficha_cliente, "btnficha_cliente", "Ficha do Cliente", &Tfrmimprimir_dos::btnficha_clienteClick},
        {&btnficha_cliente_preenchida, "btnficha_cliente_preenchida", "Ficha do Cl. Preenchida",
         &Tfrmimprimir_dos::btnficha_cliente_preenchidaClick},
        {&btnficha_representante, "btnficha_representante", "Ficha do Representante",
         &Tfrmimprimir_dos::btnficha_representanteClick},
        {&btnficha_fornecedor, "btnficha_fornecedor", "Ficha do Fornecedor", &Tfrmimprimir_dos::btnficha_fornecedorClick},
        {&btnficha_transportadora, "btnficha_transportadora", "Ficha da Transportadora",
         &Tfrmimprimir_dos::btnficha_transportadoraClick},
        {&btnficha_funcionario, "btnficha_funcionario", "Ficha Funcionário", &Tfrmimprimir_dos::btnficha_funcionarioClick},
        {&btnsolicitacao_emprego, "btnsolicitacao_emprego", "Solicitação Emprego",
         &Tfrmimprimir_dos::btnsolicitacao_empregoClick},
        {&btnebct, "btnebct", "EBCT", &Tfrmimprimir_dos::btnebctClick},
    });
    frmimprimir_dos = this;
}

Tfrmimprimir_dos::~Tfrmimprimir_dos()
{
    if (frmimprimir_dos == this)
        frmimprimir_dos = nullptr;
}

QWidget* Tfrmimprimir_dos::dono()
{
    return isVisible() || !parentWidget() ? this : parentWidget();
}

namespace {

// A caller (a test) that takes the click over.
bool assumido(const char* botao)
{
    return AoImprimirDocumentoCliente && AoImprimirDocumentoCliente(QString::fromLatin1(botao));
}

// The caption names the screen in the error log while a handler runs.
class TituloHub {
public:
    explicit TituloHub(const QString& titulo) : anterior_(TituloTelaAtiva) { TituloTelaAtiva = titulo; }
    ~TituloHub() { TituloTelaAtiva = anterior_; }

private:
    QString anterior_;
};

} // namespace

bool Tfrmimprimir_dos::btntitulo_abertoClick()
{
    if (assumido("btntitulo_aberto"))
        return true;
    TituloHub t(windowTitle());
    return ImprimirTitulosAbertos(dono());
}

bool Tfrmimprimir_dos::btnboletoClick()
{
    if (assumido("btnboleto"))
        return true;
    TituloHub t(windowTitle());
    AbrirParametrosEmpresa();
    const QString opcao = ParsisEmpresaAtual().texto(parsis::Coluna::OPCAO_BOLETO_BANCARIO).trimmed();
    if (opcao == QLatin1String("WINDOWS")) {
        // Over the screen the user works in: the hubs between are never shown.
        QWidget* visivel = dono();
        while (visivel->parentWidget() && !visivel->isVisible())
            visivel = visivel->parentWidget();
        if (!AbrirEmissaoBoleto)
            return false;
        AbrirEmissaoBoleto(visivel);
        return true;
    }
    return ImprimirBoletosTexto(dono());
}

bool Tfrmimprimir_dos::btnordem_montagemClick()
{
    if (assumido("btnordem_montagem"))
        return true;
    TituloHub t(windowTitle());
    return ImprimirOrdemMontagem(dono());
}

bool Tfrmimprimir_dos::btncontrole_internoClick()
{
    if (assumido("btncontrole_interno"))
        return true;
    TituloHub t(windowTitle());
    return ImprimirControleInterno(dono());
}

bool Tfrmimprimir_dos::btnpedido_compraClick()
{
    if (assumido("btnpedido_compra"))
        return true;
    TituloHub t(windowTitle());
    AbrirParametrosEmpresa();
    ImprimirPedidoCompra(EmpresaAtual, NumeroDocumento, dono());
    return true;
}

bool Tfrmimprimir_dos::btnordem_servicoClick()
{
    if (assumido("btnordem_servico"))
        return true;
    TituloHub t(windowTitle());
    AbrirParametrosEmpresa();
    return ImprimirOrdemServico(dono());
}

bool Tfrmimprimir_dos::btnordem_producaoClick()
{
    if (assumido("btnordem_producao"))
        return true;
    TituloHub t(windowTitle());
    const bool faccao = EmpresaOrdemProducaoFaccao();
    if (ImpressaoDos == 2)
        return faccao ? ImprimirOrdemProducaoFaccaoTexto(EmpresaAtual, NumeroDocumento)
                      : ImprimirOrdemProducaoMadeiraTexto(EmpresaAtual, NumeroDocumento);
    // The per-customer hub hands production orders here: no hand-back; the
    // garment order prints here in its own layout.
    const auto saida = [this](report::Report& r) {
        // Preview or printer only: this order is not mailed.
        if (DestinoImpressao < 1 || DestinoImpressao > 3)
            return false;
        r.setPaperCode(TipoPapel);
        const bool saiu = SaidaRelatorio(r, DestinoImpressao, dono());
        report::closeAllPreviews();
        return saiu;
    };
    const QString semDados = QStringLiteral("Não existem dados a serem exibidos no relatório. Verifique a sua seleção...");
    if (faccao) {
        const QList<QVariantMap> linhas = LinhasOrdemProducaoFaccao(EmpresaAtual, NumeroDocumento);
        if (linhas.isEmpty() || linhas.first().value(QStringLiteral("I_SEQ")).isNull()) {
            MensagemAtencao(semDados);
            return false;
        }
        LayoutOrdemProducaoFaccao layout(linhas);
        return saida(layout.relatorio());
    }
    FichaOrdemProducao ficha(EmpresaAtual, NumeroDocumento);
    if (!ficha.encontrado()) {
        MensagemAtencao(semDados);
        return false;
    }
    return saida(ficha.relatorio());
}

bool Tfrmimprimir_dos::btnpromissoriaClick()
{
    if (assumido("btnpromissoria"))
        return true;
    // No promissory note is printed from here: the click ends silently.
    TituloTelaAtiva = windowTitle();
    return false;
}

bool Tfrmimprimir_dos::btnduplicataClick()
{
    if (assumido("btnduplicata"))
        return true;
    TituloHub t(windowTitle());
    return ImprimirDuplicatasDocumento(dono());
}

bool Tfrmimprimir_dos::btnrecibo_titulo_abertoClick()
{
    if (assumido("btnrecibo_titulo_aberto"))
        return true;
    TituloHub t(windowTitle());
    return ImprimirReciboTitulosAbertos(titulosRecibo, dono());
}

bool Tfrmimprimir_dos::btndespesaClick()
{
    if (assumido("btndespesa"))
        return true;
    TituloHub t(windowTitle());
    return ImprimirDespesa(dono());
}

bool Tfrmimprimir_dos::btnreceitaClick()
{
    if (assumido("btnreceita"))
        return true;
    TituloHub t(windowTitle());
    return ImprimirReceita(dono());
}

bool Tfrmimprimir_dos::btncotacaoClick()
{
    if (assumido("btncotacao"))
        return true;
    TituloHub t(windowTitle());
    AbrirParametrosEmpresa();
    ImprimirCotacao(EmpresaAtual, NumeroDocumento, dono());
    return true;
}

bool Tfrmimprimir_dos::btnorcamentoClick()
{
    if (assumido("btnorcamento"))
        return true;
    TituloHub t(windowTitle());
    AbrirParametrosEmpresa();
    CarregarUsuario();
    FichaOrcamento ficha(EmpresaAtual, NumeroDocumento);
    if (!ficha.encontrado()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return false;
    }
    QStringList destinatarios;
    if (DestinoImpressao == 4) {
        const std::optional<QString> email = EmailDoCliente(ficha.valor(QStringLiteral("EMAIL")).toString(),
                                                            ficha.valor(QStringLiteral("NOME_CLIENTE")).toString());
        if (!email)
            return false;
        destinatarios << *email;
    } else if (DestinoImpressao < 1 || DestinoImpressao > 3) {
        return false;
    }
    SaidaDocumentoImpressao(ficha, QStringLiteral("Orcamento_"),
                            QStringLiteral("Orçamento Nº %1").arg(NumeroDocumento, 6, 10, QLatin1Char('0')),
                            destinatarios, dono());
    return true;
}

bool Tfrmimprimir_dos::btnrequisicao_materialClick()
{
    if (assumido("btnrequisicao_material"))
        return true;
    TituloHub t(windowTitle());
    return ImprimirRequisicaoMaterial(EmpresaAtual, NumeroDocumento, dono());
}

bool Tfrmimprimir_dos::btnsolicitacao_ordem_compraClick()
{
    if (assumido("btnsolicitacao_ordem_compra"))
        return true;
    TituloHub t(windowTitle());
    AbrirParametrosEmpresa();
    ImprimirSolicitacaoOrdemCompra(EmpresaAtual, NumeroDocumento, dono());
    return true;
}

bool Tfrmimprimir_dos::btnsolicitacao_devolucaoClick()
{
    if (assumido("btnsolicitacao_devolucao"))
        return true;
    TituloHub t(windowTitle());
    AbrirParametrosEmpresa();
    ImprimirSolicitacaoDevolucao(EmpresaAtual, NumeroDocumento, dono());
    return true;
}

bool Tfrmimprimir_dos::btnorcamento_compra_montagemClick()
{
    if (assumido("btnorcamento_compra_montagem"))
        return true;
    TituloHub t(windowTitle());
    AbrirParametrosEmpresa();
    ImprimirOrcamentoCompraMontagem(EmpresaAtual, NumeroDocumento, dono());
    return true;
}

namespace {

// A graphic party sheet to the destination asked (no text, no e-mail).
bool imprimirFicha(FichaCadastro& ficha, bool somenteEncontrada, QWidget* dono)
{
    const int destino = PerguntarDestinoRelatorio(false, false, dono);
    bool saiu = false;
    if (!somenteEncontrada || ficha.encontrado()) {
        report::Report& r = ficha.relatorio();
        r.setPaperCode(TipoPapel);
        saiu = SaidaRelatorio(r, destino, dono);
    }
    report::closeAllPreviews();
    return saiu;
}

} // namespace

bool Tfrmimprimir_dos::btnficha_clienteClick()
{
    if (assumido("btnficha_cliente"))
        return true;
    TituloHub t(windowTitle());
    AbrirParametrosEmpresa();
    // A customer not found prints the sheet without data.
    FichaCliente ficha(EmpresaAtual, ClienteAtual);
    return imprimirFicha(ficha, false, dono());
}

bool Tfrmimprimir_dos::btnficha_cliente_preenchidaClick()
{
    if (assumido("btnficha_cliente_preenchida"))
        return true;
    TituloHub t(windowTitle());
    AbrirParametrosEmpresa();
    return ImprimirFichaClientePreenchida(EmpresaAtual, ClienteAtual, dono());
}

bool Tfrmimprimir_dos::btnficha_representanteClick()
{
    if (assumido("btnficha_representante"))
        return true;
    TituloHub t(windowTitle());
    AbrirParametrosEmpresa();
    FichaRepresentante ficha(EmpresaAtual, NumeroDocumento);
    return imprimirFicha(ficha, false, dono());
}

bool Tfrmimprimir_dos::btnficha_fornecedorClick()
{
    if (assumido("btnficha_fornecedor"))
        return true;
    TituloHub t(windowTitle());
    AbrirParametrosEmpresa();
    FichaFornecedor ficha(EmpresaAtual, NumeroDocumento);
    return imprimirFicha(ficha, false, dono());
}

bool Tfrmimprimir_dos::btnficha_transportadoraClick()
{
    if (assumido("btnficha_transportadora"))
        return true;
    TituloHub t(windowTitle());
    AbrirParametrosEmpresa();
    FichaTransportadora ficha(EmpresaAtual, NumeroDocumento);
    return imprimirFicha(ficha, true, dono());
}

bool Tfrmimprimir_dos::btnficha_funcionarioClick()
{
    if (assumido("btnficha_funcionario"))
        return true;
    TituloHub t(windowTitle());
    return ImprimirFichaFuncionario(dono());
}

bool Tfrmimprimir_dos::btnsolicitacao_empregoClick()
{
    if (assumido("btnsolicitacao_emprego"))
        return true;
    TituloHub t(windowTitle());
    return ImprimirSolicitacaoEmprego(dono());
}

bool Tfrmimprimir_dos::btnebctClick()
{
    if (assumido("btnebct"))
        return true;
    TituloHub t(windowTitle());
    return ImprimirEbct(dono());
}
