#include "printing/uimprimir_dos_cliente.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/relatorio_base.h"
#include "printing/ficha_cliente.h"
#include "printing/ficha_fornecedor.h"
#include "printing/ficha_transportadora.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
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

void RegistrarTelasPrinting()
{
    RegistrarFormulario<Tfrmimprimir_dos_cliente>(QStringLiteral("Tfrmimprimir_dos_cliente"));
}
