#include "parties/ucons_transportadora.h"

#include "frames/protocolo_pesquisa.h"

#include <QCheckBox>

DeclaracaoConsulta Tfrmcons_transportadora::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta de Transportadoras...");
    d.tabela = QStringLiteral("TRANSPORTADORA");
    d.descricao = QStringLiteral("NOME");
    d.apelido = QStringLiteral("T");
    d.juncoes = QStringLiteral(" LEFT JOIN IT_TRANSPORTADORA_VEICULO I ON I.EMPRESA = T.EMPRESA AND I.CADASTRO = T.CADASTRO");
    // The line's plate: the vehicle's, or the header's on a line without one.
    // Lines of one carrier are told apart by the vehicle number (0: none).
    d.colunasJuncao = {
        {QStringLiteral("CODIGO_INTERNO"), QStringLiteral("I.CODIGO_INTERNO")},
        {QStringLiteral("NUMERO_LINHA"), QStringLiteral("COALESCE(I.CODIGO_INTERNO, 0)")},
        {QStringLiteral("PLACA"),
         QStringLiteral("COALESCE(CASE WHEN I.CODIGO_INTERNO > 0 THEN I.PLACA ELSE T.PLACA END, '')")},
        // Carriers without a trade name, city or number sort first and still slide.
        {QStringLiteral("FANTASIA"), QStringLiteral("COALESCE(T.FANTASIA, '')")},
        {QStringLiteral("CIDADE"), QStringLiteral("COALESCE(T.CIDADE, '')")},
        {QStringLiteral("CNPJ_CPF"), QStringLiteral("COALESCE(T.CNPJ_CPF, '')")},
    };
    d.chaveLinha = QStringLiteral("NUMERO_LINHA");
    const auto centro = Qt::AlignCenter;
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 60, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("NOME"), QStringLiteral("Razão Social / Nome"), 259},
                 {QStringLiteral("FANTASIA"), QStringLiteral("Fantasia / Sobrenome"), 140},
                 {QStringLiteral("CNPJ_CPF"), QStringLiteral("CNPJ / CPF"), 125},
                 {QStringLiteral("FONE"), QStringLiteral("Fone"), 110},
                 {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 130},
                 {QStringLiteral("PLACA"), QStringLiteral("Placa"), 70, centro}};
    d.camposExtras = {QStringLiteral("CODIGO_INTERNO")};
    d.ordens = {{QStringLiteral("NOME"), QStringLiteral("Consultar pelo Nome   ( F2 )"), Qt::Key_F2},
                {QStringLiteral("FANTASIA"), QStringLiteral("Consultar pela Fantasia  ( F3 )"), Qt::Key_F3},
                {QStringLiteral("CIDADE"), QStringLiteral("Consultar pela Cidade  ( F4 )"), Qt::Key_F4},
                {QStringLiteral("CNPJ_CPF"), QStringLiteral("Consultar pelo CNPJ/CPF ( F5 )"), Qt::Key_F5},
                {QStringLiteral("PLACA"), QStringLiteral("Consultar pela Placa ( F6 )"), Qt::Key_F6}};
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F7 )");
    d.teclaInativos = Qt::Key_F7;
    d.teclaOrdemCodigo = Qt::Key_F1;
    return d;
}

Tfrmcons_transportadora::Tfrmcons_transportadora(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_transportadora"), declaracao(), parent)
{
    cbnome = caixasOrdem.value(0);
    cbfantasia = caixasOrdem.value(1);
    cbcidade = caixasOrdem.value(2);
    cbcnpj_cpf = caixasOrdem.value(3);
    cbplaca = caixasOrdem.value(4);
    cbinativo = ckInativos;
    resize(1200, 500); // the six boxes side by side
}

void Tfrmcons_transportadora::screenShown()
{
    // Always from the first carrier by name, whatever the caller handed.
    TextoPesquisa.clear();
    for (int i = 0; i < caixasOrdem.size(); ++i)
        caixasOrdem[i]->setChecked(i == 0);
    janela().definirOrdem(0);
    TfrmConsultaBase::screenShown();
}

void Tfrmcons_transportadora::accept()
{
    const int linha = janela().currentRow();
    const QVariant veiculo =
        linha >= 0 ? janela().value(linha, janela().columnIndex(QStringLiteral("CODIGO_INTERNO"))) : QVariant();
    TfrmConsultaBase::accept();
    TextoPesquisa = veiculo.isNull() ? QString() : QString::number(veiculo.toInt());
}

void Tfrmcons_transportadora::reject()
{
    // The last search typed is no vehicle chosen.
    TextoPesquisa.clear();
    TfrmConsultaBase::reject();
}
