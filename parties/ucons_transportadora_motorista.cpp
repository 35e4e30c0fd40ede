#include "parties/ucons_transportadora_motorista.h"

#include "parties/consulta_transportadoras.h"
#include "parties/pesquisa_transportadora.h"

#include <QCheckBox>

DeclaracaoConsulta Tfrmcons_transportadora_motorista::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta dos Motoristas da Transportadora");
    d.tabela = QStringLiteral("IT_TRANSPORTADORA_MOTORISTA");
    d.chave = QStringLiteral("SEQ");
    d.descricao = QStringLiteral("NOME");
    d.apelido = QStringLiteral("M");
    // Drivers without a name or number list first and still slide.
    d.colunasJuncao = {{QStringLiteral("NOME"), QStringLiteral("COALESCE(M.NOME, '')")},
                       {QStringLiteral("CNPJ_CPF"), QStringLiteral("COALESCE(M.CNPJ_CPF, '')")}};
    d.colunas = {{QStringLiteral("SEQ"), QStringLiteral("Cadastro"), 65, Qt::AlignCenter},
                 {QStringLiteral("NOME"), QStringLiteral("Razão Social/Nome do Motorista"), 364},
                 {QStringLiteral("CNPJ_CPF"), QStringLiteral("CNPJ/CPF"), 125}};
    d.ordens = {{QStringLiteral("NOME"), QStringLiteral("Consultar pelo Nome ( F2 )"), Qt::Key_F2},
                {QStringLiteral("CNPJ_CPF"), QStringLiteral("Consultar pelo CNPJ/CPF ( F3 )"), Qt::Key_F3,
                 QStringLiteral("cnpj")}};
    d.condicoes = [] { return CondicaoDaTransportadora(QStringLiteral("M"), TransportadoraAtual, false); };
    d.leFiltro = false;
    d.temNovo = false;
    d.digitacaoTrocaOrdem = false;
    // "*" starts a typed search, but a value beginning with it is compared as typed.
    d.pesquisaContem = false;
    return d;
}

Tfrmcons_transportadora_motorista::Tfrmcons_transportadora_motorista(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_transportadora_motorista"), declaracao(), parent)
{
    cbnome = caixasOrdem.value(0);
    cbcnpj_cpf = caixasOrdem.value(1);
    resize(620, 420);
}

void Tfrmcons_transportadora_motorista::screenShown()
{
    setWindowTitle(QStringLiteral("Consulta dos Motoristas da Transportadora: ") +
                   TituloTransportadora(TransportadoraAtual));
    // From the first name, whatever the caller handed.
    TextoPesquisa.clear();
    cbnome->setChecked(true);
    cbcnpj_cpf->setChecked(false);
    janela().definirOrdem(0);
    TfrmConsultaBase::screenShown();
}

void Tfrmcons_transportadora_motorista::reject()
{
    CodigoSelecionado = 0;
    TextoPesquisa.clear();
    TfrmConsultaBase::reject();
}
