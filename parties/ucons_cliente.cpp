#include "parties/ucons_cliente.h"

#include "frames/formularios.h"
#include "parties/chamado_cliente.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/sessao.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableView>

DeclaracaoConsulta Tfrmcons_cliente::declaracao(std::shared_ptr<FiltroCliente> filtro)
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta de Clientes...");
    d.tabela = QStringLiteral("CLIENTE");
    d.descricao = QStringLiteral("NOME");
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 62, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("NOME"), QStringLiteral("Razão Social / Nome"), 303},
                 {QStringLiteral("FANTASIA"), QStringLiteral("Fantasia / Sobrenome"), 140},
                 {QStringLiteral("CNPJ_CPF"), QStringLiteral("CNPJ / CPF"), 110},
                 {QStringLiteral("FONE"), QStringLiteral("Fone"), 85},
                 {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 135}};
    d.camposExtras = {QStringLiteral("VENDEDOR"), QStringLiteral("RAMO_ATIVIDADE"), QStringLiteral("ESTADO"),
                      QStringLiteral("ASSOCIADO"), QStringLiteral("BLOQUEAR_VENDA")};
    OrdemConsulta nome{QStringLiteral("NOME"), QStringLiteral("Consultar pelo Nome   ( F2 )"), Qt::Key_F2};
    nome.rotulo = QStringLiteral("Razão Social / Nome");
    OrdemConsulta fantasia{QStringLiteral("FANTASIA"), QStringLiteral("Consultar pela Fantasia  ( F3 )"), Qt::Key_F3};
    fantasia.rotulo = QStringLiteral("Fantasia / Sobrenome");
    fantasia.desempate = QStringLiteral("NOME");
    OrdemConsulta cidade{QStringLiteral("CIDADE"), QStringLiteral("Consultar pela Cidade  ( F4 )"), Qt::Key_F4};
    cidade.rotulo = QStringLiteral("Cidade");
    cidade.desempate = QStringLiteral("NOME");
    OrdemConsulta cnpj{QStringLiteral("CNPJ_CPF"), QStringLiteral("Consultar pelo CNPJ/CPF ( F5 )"), Qt::Key_F5,
                       QStringLiteral("cnpj")};
    cnpj.rotulo = QStringLiteral("CNPJ / CPF");
    cnpj.desempate = QStringLiteral("NOME");
    cnpj.exata = true;
    d.ordens = {nome, fantasia, cidade, cnpj};
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F6 )");
    d.teclaInativos = Qt::Key_F6;
    d.teclaOrdemCodigo = Qt::Key_F1;
    // A letter or "*" searches by name and a digit by code, unless the trade
    // name, city or CNPJ/CPF order is in force.
    d.ordemAoDigitar = [](int ordem, QChar tecla) {
        if (ordem >= 1)
            return ordem;
        return tecla.isDigit() ? -1 : 0;
    };
    if (filtro)
        d.condicoes = [filtro] { return CondicoesFiltroCliente(*filtro); };
    return d;
}

Tfrmcons_cliente::Tfrmcons_cliente(QWidget* parent) : Tfrmcons_cliente(std::make_shared<FiltroCliente>(), parent) {}

Tfrmcons_cliente::Tfrmcons_cliente(std::shared_ptr<FiltroCliente> filtro, QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_cliente"), declaracao(filtro), parent), filtro_(std::move(filtro))
{
    cbnome = caixasOrdem.value(0);
    cbfantasia = caixasOrdem.value(1);
    cbcidade = caixasOrdem.value(2);
    cbcnpj_cpf = caixasOrdem.value(3);
    cbinativo = ckInativos;
    // Customers blocked for sale stand out in red.
    modelo().setRowForeground(modelo().colorWhen(QStringLiteral("BLOQUEAR_VENDA"), QStringLiteral("2")));
    btnsac = adicionarBotao(QStringLiteral("S.A.C."), QStringLiteral("btnsac"));
    btnfiltrar = adicionarBotao(QStringLiteral("Filtrar"), QStringLiteral("btnfiltrar"));
    connect(btnsac, &QPushButton::clicked, this, [this] { sac(); });
    connect(btnfiltrar, &QPushButton::clicked, this, [this] { filtrar(); });
    abrirFiltro = [this] {
        Tfrmcons_cliente_filtro dialogo(this);
        dialogo.exec();
        return dialogo.filtro();
    };
    resize(1120, 500); // the five boxes and the columns read whole
}

namespace {

// The customer lookup starts from the name chosen last: another company's
// customer after a login or under a history of another company.
[[maybe_unused]] const bool clienteEscolhidoSegueSessao = [] {
    RegistrarReinicioSessao(QStringLiteral("cliente escolhido"), [](const TrocaSessao& troca) {
        if (troca.mudanca != MudancaSessao::Parametros)
            NomeClienteAtual.clear();
    });
    return true;
}();

} // namespace

void Tfrmcons_cliente::screenShown()
{
    // From the customer chosen last, by name.
    for (int i = 0; i < caixasOrdem.size(); ++i)
        caixasOrdem[i]->setChecked(i == 0);
    janela().definirOrdem(0);
    TextoPesquisa = NomeClienteAtual;
    TfrmConsultaBase::screenShown();
}

void Tfrmcons_cliente::accept()
{
    const int linha = janela().currentRow();
    if (linha >= 0)
        NomeClienteAtual = janela().value(linha, janela().columnIndex(QStringLiteral("NOME"))).toString();
    TfrmConsultaBase::accept();
}

void Tfrmcons_cliente::sac()
{
    // An empty list opens the calls with no customer.
    const int linha = janela().currentRow();
    NomeClienteAtual =
        linha >= 0 ? janela().value(linha, janela().columnIndex(QStringLiteral("NOME"))).toString() : QString();
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirChamadoCliente(linha >= 0 ? janela().codigo(linha) : 0, 0);
    }
    ClienteAtual = 0;
}

void Tfrmcons_cliente::filtrar()
{
    FiltroCliente escolhido;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        escolhido = abrirFiltro();
    }
    if (escolhido.vazio())
        return;
    // The conditions hold for this listing only; the caller's restriction stays.
    *filtro_ = escolhido;
    struct Esvaziar {
        FiltroCliente& f;
        ~Esvaziar() { f = {}; }
    } esvaziar{*filtro_};
    listar();
}
