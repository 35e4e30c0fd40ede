#include "printing/uimprimir_dos_cliente.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/relatorio_base.h"
#include "printing/ficha_cliente.h"
#include "printing/ficha_duplicata.h"
#include "printing/ficha_fornecedor.h"
#include "printing/ficha_controle_interno.h"
#include "printing/ficha_orcamento.h"
#include "printing/ficha_pedido_compra.h"
#include "printing/ficha_pedido_venda.h"
#include "printing/ficha_transportadora.h"
#include "printing/uimprimir_dos.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/impressao_texto.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/desktop.h"
#include "platform/os/numbers.h"
#include "platform/report/preview.h"

#include <QDate>
#include <QDir>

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
        if (acao)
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
    btnduplicata = botao(QStringLiteral("Duplicata"), QStringLiteral("btnduplicata"), nullptr);
    connect(btnduplicata, &QPushButton::clicked, this, [this] { btnduplicataClick(); });
    btnboleto = botao(QStringLiteral("Boleto"), QStringLiteral("btnboleto"), &Tfrmimprimir_dos_cliente::btnboletoClick);
    btnorcamento = botao(QStringLiteral("Orçamento"), QStringLiteral("btnorcamento"),
                         &Tfrmimprimir_dos_cliente::btnorcamentoClick);
    btnpedido_compra = botao(QStringLiteral("Pedido Compras"), QStringLiteral("btnpedido_compra"),
                             &Tfrmimprimir_dos_cliente::btnpedido_compraClick);
    btncontrole_interno = botao(QStringLiteral("Controle Interno"), QStringLiteral("btncontrole_interno"),
                                &Tfrmimprimir_dos_cliente::btncontrole_internoClick);
    frmimprimir_dos_cliente = this;
}

Tfrmimprimir_dos_cliente::~Tfrmimprimir_dos_cliente()
{
    if (abertas_) {
        abertas_ = false;
        try {
            ArquivoImpressora.fechar();
        } catch (...) {
            // A run left open by its caller ends with the hub.
        }
    }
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
    SaidaDocumentoImpressao(ficha, prefixoArquivo, assunto, destinatarios,
                            isVisible() || !parentWidget() ? this : parentWidget());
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

void Tfrmimprimir_dos_cliente::btnpedido_compraClick()
{
    if (operacaoAssumida("btnpedido_compra"))
        return;
    AbrirParametrosEmpresa();
    ImprimirPedidoCompra(EmpresaAtual, NumeroDocumento, isVisible() || !parentWidget() ? this : parentWidget());
}

void Tfrmimprimir_dos_cliente::btncontrole_internoClick()
{
    if (operacaoAssumida("btncontrole_interno"))
        return;
    AbrirParametrosEmpresa();
    FichaControleInterno ficha(EmpresaAtual, NumeroDocumento);
    if (!ficha.encontrado()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return;
    }
    imprimirDocumento(ficha, QStringLiteral("Controle_Interno_"),
                      QStringLiteral("Controle Interno Nº ") + QString::number(NumeroDocumento), {});
}

void Tfrmimprimir_dos_cliente::btnordem_montagemClick()
{
    // The fixed document hub prints the assembly order.
    if (!operacaoAssumida("btnordem_montagem"))
        AbrirFormulario(QStringLiteral("Tfrmimprimir_dos"), nullptr, true);
}

void Tfrmimprimir_dos_cliente::btnordem_producaoClick()
{
    if (operacaoAssumida("btnordem_producao"))
        return;
    Tfrmimprimir_dos hub(this);
    hub.btnordem_producaoClick();
}

void Tfrmimprimir_dos_cliente::btnchecklist_engenhariaClick()
{
    operacaoAssumida("btnchecklist_engenharia");
}

void Tfrmimprimir_dos_cliente::btncotacao_transporteClick()
{
    operacaoAssumida("btncotacao_transporte");
}

bool Tfrmimprimir_dos_cliente::AbrirDuplicatas()
{
    if (abertas_)
        return true;
    if (!CarregarModeloImpressao(QDir(PastaServidor).filePath(QStringLiteral("docs_cliente/duplicata.kvp")),
                                 modeloDuplicata_))
        return false;
    LimparValoresImpressao();
    RepeticaoAtual = 0;
    try {
        ArquivoImpressora.abrir(PortaImpressora1);
    } catch (const std::exception& e) {
        GravarLogErro(QString::fromUtf8(e.what()));
        TraduzirErroBanco(e);
        return false;
    }
    abertas_ = true;
    return true;
}

bool Tfrmimprimir_dos_cliente::FecharDuplicatas()
{
    if (!abertas_)
        return false;
    abertas_ = false;
    try {
        ArquivoImpressora.fechar();
    } catch (const std::exception& e) {
        GravarLogErro(QString::fromUtf8(e.what()));
        TraduzirErroBanco(e);
        return false;
    }
    // A text file stands in for the printer: show it.
    if (PortaImpressora1.trimmed().toUpper().endsWith(QLatin1String(".TXT")))
        os::openWithDesktop(PortaImpressora1.trimmed());
    return true;
}

bool Tfrmimprimir_dos_cliente::ImprimirDuplicata(const QString& emissao, const QString& vencimento,
                                                 const QString& numero, const QString& parcela,
                                                 const QString& notaFiscal, const QString& cliente, const QString& nome,
                                                 const QString& endereco, const QString& bairro, const QString& cep,
                                                 const QString& cidade, const QString& estado, const QString& cnpjCpf,
                                                 const QString& ieRg, double valor)
{
    const bool sozinha = !abertas_;
    if (sozinha && !AbrirDuplicatas())
        return false;
    LimparValoresImpressao();
    const QString textos[] = {emissao, vencimento, numero, parcela, notaFiscal, cliente,  nome,
                              endereco, bairro,     cep,    cidade,  estado,     cnpjCpf, ieRg};
    std::size_t i = 1;
    for (const QString& t : textos)
        ValoresImpressao[i++] = t;
    ValoresImpressao[i] = os::formatNumber(valor, 2);
    IndiceValorImpressao = 1;
    RepeticaoAtual = 0;
    DestinoImpressao = 0;
    try {
        for (const QString& linha : modeloDuplicata_) {
            EscreverLinhaImpressora(ArquivoImpressora, linha);
            ++DestinoImpressao;
        }
        CompletarFolhaImpressora();
    } catch (const std::exception& e) {
        GravarLogErro(QString::fromUtf8(e.what()));
        TraduzirErroBanco(e);
        if (sozinha)
            FecharDuplicatas();
        return false;
    }
    return !sozinha || FecharDuplicatas();
}

bool Tfrmimprimir_dos_cliente::btnduplicataClick()
{
    if (operacaoAssumida("btnduplicata"))
        return true;
    AbrirParametrosEmpresa();
    QWidget* dono = isVisible() || !parentWidget() ? this : parentWidget();
    const int destino = PerguntarDestinoRelatorio(true, false, dono);
    if (destino == 0)
        return false;
    if (ImpressaoDos != 2) {
        FichaDuplicata ficha(EmpresaAtual, TipoDocumento, ClienteAtual, NumeroDocumento, SerieDocumento.toInt());
        if (!ficha.encontrado()) {
            MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
            return false;
        }
        report::Report& r = ficha.relatorio();
        r.setPaperCode(TipoPapel);
        SaidaRelatorio(r, destino, dono);
        report::closeAllPreviews();
        return true;
    }
    struct Duplicata {
        QStringList textos;
        double valor = 0;
    };
    QList<Duplicata> duplicatas;
    {
        db::Transaction tr(dm->Interbase);
        tr.start();
        db::Query q(tr, QStringLiteral(
                            "SELECT R.EMISSAO, R.VENCIMENTO, R.NUMERO, R.SEQ, R.DOCUMENTO, R.CLIENTE, C.NOME, "
                            "C.ENDERECO, C.NUMERO_ENDERECO, C.BAIRRO, C.CEP, C.CIDADE, C.ESTADO, C.CNPJ_CPF, C.IE_RG, "
                            "R.VALOR FROM RECEBER R "
                            "LEFT JOIN CLIENTE C ON C.EMPRESA = R.EMPRESA AND C.CADASTRO = R.CLIENTE "
                            "WHERE R.EMPRESA = :EMPRESA AND R.DOCUMENTO = :DOCUMENTO AND R.CLIENTE = :CLIENTE "
                            "AND R.NUMERO = :NUMERO AND R.SERIE = :SERIE ORDER BY R.SEQ"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setString(QStringLiteral("DOCUMENTO"), TipoDocumento);
        q.setInt(QStringLiteral("CLIENTE"), ClienteAtual);
        q.setInt(QStringLiteral("NUMERO"), NumeroDocumento);
        q.setInt(QStringLiteral("SERIE"), SerieDocumento.toInt());
        q.open();
        const auto data = [&q](const char* campo) {
            return q.field(QString::fromLatin1(campo)).asDate().toString(QStringLiteral("dd/MM/yyyy"));
        };
        const auto texto = [&q](const char* campo) { return q.field(QString::fromLatin1(campo)).asString(); };
        for (; !q.eof(); q.next()) {
            QString endereco = texto("ENDERECO");
            if (!texto("NUMERO_ENDERECO").isEmpty())
                endereco += QStringLiteral(", ") + texto("NUMERO_ENDERECO");
            duplicatas.push_back({{data("EMISSAO"), data("VENCIMENTO"), texto("NUMERO"), texto("SEQ"),
                                   // an invoice's title is numbered by the invoice
                                   texto("DOCUMENTO") == QLatin1String("NF") ? texto("NUMERO") : QString(),
                                   texto("CLIENTE"), texto("NOME"), endereco,
                                   texto("BAIRRO"), texto("CEP"), texto("CIDADE"), texto("ESTADO"), texto("CNPJ_CPF"),
                                   texto("IE_RG")},
                                  q.field(QStringLiteral("VALOR")).asDouble()});
        }
        tr.rollback();
    }
    if (duplicatas.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return false;
    }
    if (!AbrirDuplicatas())
        return false;
    for (const Duplicata& d : duplicatas) {
        const QStringList& t = d.textos;
        if (!ImprimirDuplicata(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11], t[12], t[13],
                               d.valor)) {
            FecharDuplicatas(); // the reason was shown; the next bills would fail alike
            return false;
        }
    }
    return FecharDuplicatas();
}

void Tfrmimprimir_dos_cliente::btnboletoClick()
{
    if (operacaoAssumida("btnboleto"))
        return;
    Tfrmimprimir_dos hub(this);
    hub.btnboletoClick();
}

void RegistrarTelasPrinting()
{
    RegistrarFormulario<Tfrmimprimir_dos_cliente>(QStringLiteral("Tfrmimprimir_dos_cliente"));
}
