#include "printing/uimprimir_dos_cliente.h"

#include "frames/formularios.h"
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
    btnficha_cliente = new QPushButton(QStringLiteral("Ficha do Cliente"), this);
    btnficha_cliente->setObjectName(QStringLiteral("btnficha_cliente"));
    btnficha_cliente->setAutoDefault(false);
    btnficha_fornecedor = new QPushButton(QStringLiteral("Ficha do Fornecedor"), this);
    btnficha_fornecedor->setObjectName(QStringLiteral("btnficha_fornecedor"));
    btnficha_fornecedor->setAutoDefault(false);
    btnficha_transportadora = new QPushButton(QStringLiteral("Ficha da Transportadora"), this);
    btnficha_transportadora->setObjectName(QStringLiteral("btnficha_transportadora"));
    btnficha_transportadora->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(btnficha_cliente);
    layout->addWidget(btnficha_fornecedor);
    layout->addWidget(btnficha_transportadora);
    connect(btnficha_cliente, &QPushButton::clicked, this, [this] { btnficha_clienteClick(); });
    connect(btnficha_fornecedor, &QPushButton::clicked, this, [this] { btnficha_fornecedorClick(); });
    connect(btnficha_transportadora, &QPushButton::clicked, this, [this] { btnficha_transportadoraClick(); });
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
