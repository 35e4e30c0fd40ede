#include "printing/uimprimir_dos.h"

#include "collection/emissao_boleto.h"
#include "collection/umov_emissao_boleto.h"
#include "services/parsis.h"
#include "frames/menu_principal.h"
#include "frames/relatorio_base.h"
#include "printing/ficha_ordem_producao.h"
#include "printing/ficha_despesa.h"
#include "printing/ficha_receita.h"
#include "printing/ficha_titulos_abertos.h"
#include "printing/uimprimir_dos_cliente.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/report/preview.h"
#include "platform/ui/dialogs.h"

#include <QPushButton>
#include <QVBoxLayout>

Tfrmimprimir_dos::Tfrmimprimir_dos(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmimprimir_dos"));
    setWindowTitle(QStringLiteral("Impressão de Documentos ( Fixo ) padrão da Kelmaris Duzadora..."));
    auto* layout = new QVBoxLayout(this);
    btntitulo_aberto = new QPushButton(QStringLiteral("Títulos Abertos"), this);
    btntitulo_aberto->setObjectName(QStringLiteral("btntitulo_aberto"));
    btnrecibo_titulo_aberto = new QPushButton(QStringLiteral("Recíbo Títulos Abertos"), this);
    btnrecibo_titulo_aberto->setObjectName(QStringLiteral("btnrecibo_titulo_aberto"));
    btnordem_producao = new QPushButton(QStringLiteral("Produção"), this);
    btnordem_producao->setObjectName(QStringLiteral("btnordem_producao"));
    btnboleto = new QPushButton(QStringLiteral("Boleto"), this);
    btnboleto->setObjectName(QStringLiteral("btnboleto"));
    btnreceita = new QPushButton(QStringLiteral("Receita"), this);
    btnreceita->setObjectName(QStringLiteral("btnreceita"));
    btndespesa = new QPushButton(QStringLiteral("Despesa"), this);
    btndespesa->setObjectName(QStringLiteral("btndespesa"));
    btnficha_funcionario = new QPushButton(QStringLiteral("Ficha Funcionário"), this);
    btnficha_funcionario->setObjectName(QStringLiteral("btnficha_funcionario"));
    for (QPushButton* b : {btntitulo_aberto, btnrecibo_titulo_aberto, btnordem_producao, btnboleto, btnreceita,
                           btndespesa, btnficha_funcionario}) {
        b->setAutoDefault(false);
        layout->addWidget(b);
    }
    connect(btntitulo_aberto, &QPushButton::clicked, this, [this] { btntitulo_abertoClick(); });
    connect(btnrecibo_titulo_aberto, &QPushButton::clicked, this, [this] { btnrecibo_titulo_abertoClick(); });
    connect(btnordem_producao, &QPushButton::clicked, this, [this] { btnordem_producaoClick(); });
    connect(btnboleto, &QPushButton::clicked, this, [this] { btnboletoClick(); });
    connect(btnreceita, &QPushButton::clicked, this, [this] { btnreceitaClick(); });
    connect(btndespesa, &QPushButton::clicked, this, [this] { btndespesaClick(); });
    connect(btnficha_funcionario, &QPushButton::clicked, this, [this] { btnficha_funcionarioClick(); });
}

void Tfrmimprimir_dos::btntitulo_abertoClick()
{
    imprimirTitulosAbertos(false);
}

void Tfrmimprimir_dos::btnrecibo_titulo_abertoClick()
{
    imprimirTitulosAbertos(true);
}

void Tfrmimprimir_dos::imprimirTitulosAbertos(bool recibo)
{
    if (AoImprimirDocumentoCliente &&
        AoImprimirDocumentoCliente(recibo ? QStringLiteral("btnrecibo_titulo_aberto") : QStringLiteral("btntitulo_aberto")))
        return;
    AbrirParametrosEmpresa();
    QWidget* dono = isVisible() || !parentWidget() ? this : parentWidget();
    const int destino = PerguntarDestinoRelatorio(false, false, dono);
    FichaTitulosAbertos ficha(EmpresaAtual, ClienteAtual, recibo, titulosRecibo);
    if (ficha.encontrado()) {
        report::Report& r = ficha.relatorio();
        r.setPaperCode(TipoPapel);
        SaidaRelatorio(r, destino, dono);
    }
    report::closeAllPreviews();
}

void Tfrmimprimir_dos::btnordem_producaoClick()
{
    AbrirParametrosEmpresa();
    FichaOrdemProducao ficha(EmpresaAtual, NumeroDocumento);
    if (!ficha.encontrado()) {
        MensagemAtencao(QStringLiteral("Ordem de Produção a imprimir não informado ou inexistente. Verifique..."));
        return;
    }
    QWidget* dono = isVisible() || !parentWidget() ? this : parentWidget();
    SaidaDocumentoImpressao(ficha, QStringLiteral("Ordem_Producao_"),
                            QStringLiteral("Ordem de Produção Nº ") + QString::number(NumeroDocumento), {}, dono);
}

void Tfrmimprimir_dos::btnboletoClick()
{
    AbrirParametrosEmpresa();
    QWidget* dono = isVisible() || !parentWidget() ? this : parentWidget();
    if (ParsisEmpresaAtual().valor(QStringLiteral("OPCAO_BOLETO_BANCARIO")).toString().trimmed() ==
        QLatin1String("WINDOWS")) {
        // Over the screen the user works in: the hubs between are never shown.
        QWidget* visivel = dono;
        while (visivel->parentWidget() && !visivel->isVisible())
            visivel = visivel->parentWidget();
        Tfrmmov_emissao_boleto tela(visivel);
        ui::dialogService().execDialog(tela);
        return;
    }
    EmitirBoletosDocumento(dono);
}

void Tfrmimprimir_dos::btnreceitaClick()
{
    imprimirFicha(QStringLiteral("btnreceita"), [] { return std::make_unique<FichaReceita>(EmpresaAtual, NumeroDocumento); });
}

void Tfrmimprimir_dos::btndespesaClick()
{
    imprimirFicha(QStringLiteral("btndespesa"), [] { return std::make_unique<FichaDespesa>(EmpresaAtual, NumeroDocumento); });
}

void Tfrmimprimir_dos::imprimirFicha(const QString& botao, const std::function<std::unique_ptr<FichaCadastro>()>& ficha)
{
    if (AoImprimirDocumentoCliente && AoImprimirDocumentoCliente(botao))
        return;
    AbrirParametrosEmpresa();
    QWidget* dono = isVisible() || !parentWidget() ? this : parentWidget();
    const int destino = PerguntarDestinoRelatorio(false, false, dono);
    if (destino == 0)
        return;
    const std::unique_ptr<FichaCadastro> f = ficha();
    if (!f->encontrado()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return;
    }
    report::Report& r = f->relatorio();
    r.setPaperCode(TipoPapel);
    SaidaRelatorio(r, destino, dono);
    report::closeAllPreviews();
}

void Tfrmimprimir_dos::btnficha_funcionarioClick()
{
    MensagemAtencao(QStringLiteral("A Ficha do Funcionário ainda não está disponível nesta versão do sistema."));
}
