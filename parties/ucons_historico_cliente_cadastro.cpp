/*
 * Shows one customer's record as a single form, with the names that belong to the codes it holds.
 * The constructor only builds the fields, each tied to a column name, and creates the query; the
 * data arrives in screenShown, which reads EmpresaAtual and ClienteAtual at that moment. One
 * select brings the customer row and the looked-up names together, and mostrarLinha passes that
 * row to the form. The column names in the constructor and in the select therefore have to stay in
 * step: a field added to one needs its column in the other.
 */
#include "parties/ucons_historico_cliente_cadastro.h"

#include "frames/dialogo_texto_registro.h"
#include "frames/menu_principal.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Lays the form out on a grid of up to seven columns, 0 to 6, one row at a time. The last number
// given to campo is how many columns the field covers, and the next field on the row has to start
// after them. In the representative row the code sits in column 0, the name covers 1 to 3, the
// CFOP takes 4 and its description covers 5 and 6.
Tfrmcons_historico_cliente_cadastro::Tfrmcons_historico_cliente_cadastro(QWidget* parent)
    : TfrmVisaoHistorico(QStringLiteral("frmcons_historico_cliente_cadastro"),
                         QStringLiteral("Consulta do Cadasto do Cliente"), parent)
{
    AbrirParametrosEmpresa();
    query1 = novaConsulta();
    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    raiz->addLayout(g);
    // Current grid row. It goes up by one after each complete row, so a new row can be put in the
    // middle without renumbering those below it.
    int l = 0;
    campo(g, l, 0, QStringLiteral("Cadastro"), QStringLiteral("CADASTRO"));
    campo(g, l, 1, QStringLiteral("Associado"), QStringLiteral("ASSOCIADO"));
    // NOME_ASSOCIADO is no column of the customer's own record: it is an alias made by the select
    // in screenShown, as are the other names and descriptions shown beside a code.
    campo(g, l, 2, QStringLiteral("Razão Social / Nome do Cliente Associado"), QStringLiteral("NOME_ASSOCIADO"), -1, 3);
    campo(g, l, 5, QStringLiteral("Tabela"), QStringLiteral("TIPO_LISTA_TABELA_PRECO"))->setAlignment(Qt::AlignCenter);
    ++l;
    campo(g, l, 0, QStringLiteral("CNPJ / CPF"), QStringLiteral("CNPJ_CPF"));
    campo(g, l, 1, QStringLiteral("Insc.Estadual / RG"), QStringLiteral("IE_RG"));
    campo(g, l, 2, QStringLiteral("Razão Social / Nome do Cliente"), QStringLiteral("NOME"), -1, 2);
    campo(g, l, 4, QStringLiteral("Fantasia / Sobrenome"), QStringLiteral("FANTASIA"));
    // The choices are the literal texts expected in the column, not codes, so they have to match
    // the stored spelling exactly, accents included.
    lista(g, l, 5, QStringLiteral("Enquadramento Tributário"), QStringLiteral("ENQUADRAMENTO_TRIBUTARIO"),
          {QStringLiteral("Lucro Presumido"), QStringLiteral("Lucro Real"), QStringLiteral("Simples Federal")});
    ++l;
    campo(g, l, 0, QStringLiteral("Endereço"), QStringLiteral("ENDERECO"), -1, 3);
    campo(g, l, 3, QStringLiteral("Número"), QStringLiteral("NUMERO_ENDERECO"));
    campo(g, l, 4, QStringLiteral("Bairro"), QStringLiteral("BAIRRO"), -1, 2);
    ++l;
    // The list starts with an empty entry, which leaves a choice for a customer with no state.
    // After it come the 26 states, the federal district and EX, 28 codes in alphabetical order.
    QStringList estados{QString()};
    estados << QStringList{"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "EX", "GO", "MA", "MG", "MS", "MT",
                           "PA", "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    campo(g, l, 0, QStringLiteral("Cep"), QStringLiteral("CEP"));
    campo(g, l, 1, QStringLiteral("Código Cidade"), QStringLiteral("CODIGO_CIDADE"));
    // The city name comes from the customer's own row, through C.*, although a city code is shown
    // beside it; the country name below is looked up by its code instead.
    campo(g, l, 2, QStringLiteral("Nome da Cidade"), QStringLiteral("CIDADE"));
    lista(g, l, 3, QStringLiteral("Estado"), QStringLiteral("ESTADO"), estados);
    campo(g, l, 4, QStringLiteral("País"), QStringLiteral("PAIS"));
    campo(g, l, 5, QStringLiteral("Nome do País"), QStringLiteral("NOME_PAIS"));
    ++l;
    campo(g, l, 0, QStringLiteral("Fone 1"), QStringLiteral("FONE"));
    campo(g, l, 1, QStringLiteral("Fone 2"), QStringLiteral("FONE_02"));
    campo(g, l, 2, QStringLiteral("Fax"), QStringLiteral("FAX"));
    campo(g, l, 3, QStringLiteral("Celular"), QStringLiteral("CELULAR"));
    campo(g, l, 4, QStringLiteral("Proximidade"), QStringLiteral("PROXIMIDADE"));
    campo(g, l, 5, QStringLiteral("Região"), QStringLiteral("REGIAO"));
    campo(g, l, 6, QStringLiteral("Descrição Região"), QStringLiteral("NOME_REGIAO"));
    ++l;
    campo(g, l, 0, QStringLiteral("Representante"), QStringLiteral("VENDEDOR"));
    campo(g, l, 1, QStringLiteral("Razão Social / Nome do Representante"), QStringLiteral("NOME_VENDEDOR"), -1, 3);
    campo(g, l, 4, QStringLiteral("CFOP Venda"), QStringLiteral("NATUREZA"));
    campo(g, l, 5, QStringLiteral("Descrição CFOP Venda"), QStringLiteral("DESCRICAO_NATUREZA"), -1, 2);
    ++l;
    campo(g, l, 0, QStringLiteral("Transportadora"), QStringLiteral("TRANSPORTADORA"));
    campo(g, l, 1, QStringLiteral("Razão Social / Nome da Transportadora"), QStringLiteral("NOME_TRANSPORTADORA"), -1, 2);
    campo(g, l, 3, QStringLiteral("Modalidade Frete"), QStringLiteral("MODALIDADE_FRETE"));
    campo(g, l, 4, QStringLiteral("Descrição da Modalidade do Frete"), QStringLiteral("DESCRICAO_MODALIDADE_FRETE"), -1,
          2);
    campo(g, l, 6, QStringLiteral("Suframa"), QStringLiteral("SUFRAMA"));
    ++l;
    campo(g, l, 0, QStringLiteral("Redespacho"), QStringLiteral("REDESPACHO"));
    campo(g, l, 1, QStringLiteral("Nome do Redespacho"), QStringLiteral("NOME_REDESPACHO"), -1, 2);
    // Shares its label with the field in column 0 but shows another column: that one holds the
    // code of the carrier, this one the CIF or FOB terms, with an empty entry for none.
    lista(g, l, 3, QStringLiteral("Redespacho"), QStringLiteral("TIPO_REDESPACHO"),
          {QString(), QStringLiteral("CIF"), QStringLiteral("FOB")});
    campo(g, l, 4, QStringLiteral("Ramo\\Atividade"), QStringLiteral("RAMO_ATIVIDADE"));
    campo(g, l, 5, QStringLiteral("Descrição Ramo\\Atividade"), QStringLiteral("DESCRICAO_RAMO_ATIVIDADE"));
    lista(g, l, 6, QStringLiteral("Tele - Vendas"), QStringLiteral("TELE_VENDAS"),
          {QStringLiteral("Especial"), QStringLiteral("Não Habil."), QStringLiteral("Normal")});
    ++l;
    campo(g, l, 0, QStringLiteral("Banco"), QStringLiteral("BANCO"));
    campo(g, l, 1, QStringLiteral("Nome do Banco"), QStringLiteral("NOME_BANCO"), -1, 2);
    campo(g, l, 3, QStringLiteral("Instrução"), QStringLiteral("INSTRUCAO_COBRANCA"));
    campo(g, l, 4, QStringLiteral("Descrição da Instrução de Cobrança"), QStringLiteral("DESCRICAO_INSTRUCAO_COBRANCA"),
          -1, 2);
    campo(g, l, 6, QStringLiteral("Data Cadastro"), QStringLiteral("DATA_CADASTRO"));
    ++l;
    campo(g, l, 0, QStringLiteral("Contato Pessoal"), QStringLiteral("CONTATO"), -1, 2);
    campo(g, l, 2, QStringLiteral("Contato Financeiro"), QStringLiteral("CONTATO_FINANCEIRO"), -1, 2);
    campo(g, l, 4, QStringLiteral("Plano Contas"), QStringLiteral("PLANO_CONTAS"));
    campo(g, l, 5, QStringLiteral("Descrição do Plano de Contas"), QStringLiteral("DESCRICAO_PLANO_CONTAS"), -1, 2);
    ++l;
    campo(g, l, 0, QStringLiteral("E-mail"), QStringLiteral("EMAIL"), -1, 3);
    // The note starts in column 3 and covers four columns, to 6. The e-mail here and the home page
    // on the next row both stop at column 2, which leaves that side of the grid to the note.
    CursorNoFimAoEntrar(memo(g, l, 3, QStringLiteral("Observação"), QStringLiteral("OBSERVACAO"), 4));
    ++l;
    campo(g, l, 0, QStringLiteral("Home Page"), QStringLiteral("HOME_PAGE"), -1, 3);
    ++l;
    marcador(g, l, 0,
             QStringLiteral("Bloquear vendas a prazo para o cliente ( emitindo uma mensagem ao bloquear )"),
             QStringLiteral("BLOQUEAR_VENDA"), 4);
    marcador(g, l, 4, QStringLiteral("Inativo"), QStringLiteral("INATIVO"));
    QPushButton* sair = botaoSair(QStringLiteral("&Sair"));
    // The stretch takes up the spare height, so the fields stay together at the top and the button
    // at the bottom when the window grows.
    raiz->addStretch();
    raiz->addWidget(sair, 0, Qt::AlignRight);
    resize(1200, 640);
}

// Defined here, where platform/db/query.h is included, because unique_ptr needs the complete
// db::Query to delete it. query1 goes before the members of the base class do.
Tfrmcons_historico_cliente_cadastro::~Tfrmcons_historico_cliente_cadastro() = default;

// Loads the customer when the view appears rather than when it is built, so ClienteAtual and
// EmpresaAtual must be set before the view is shown.
void Tfrmcons_historico_cliente_cadastro::screenShown()
{
    // LEFT JOIN keeps the customer's row when a code is empty or has no match; an inner join would
    // lose the whole record for one missing carrier. C.* already brings a NOME, so every joined
    // name needs its own alias. TRANSPORTADORA is joined twice, as T for the carrier and D for the
    // redispatch, and CLIENTE joins itself as S for the associated customer. Freight terms, banks
    // and countries are matched by code alone; the other tables also by company, since the same
    // code can exist in several.
    query1->setSql(QStringLiteral(
        "SELECT C.*, R.NOME AS NOME_VENDEDOR, N.DESCRICAO AS DESCRICAO_NATUREZA, T.NOME AS NOME_TRANSPORTADORA, "
        "D.NOME AS NOME_REDESPACHO, M.DESCRICAO AS DESCRICAO_MODALIDADE_FRETE, B.NOME AS NOME_BANCO, "
        "I.DESCRICAO AS DESCRICAO_INSTRUCAO_COBRANCA, A.DESCRICAO AS DESCRICAO_RAMO_ATIVIDADE, "
        "S.NOME AS NOME_ASSOCIADO, P.DESCRICAO AS DESCRICAO_PLANO_CONTAS, G.NOME AS NOME_REGIAO, "
        "PA.NOME AS NOME_PAIS FROM CLIENTE C "
        "LEFT JOIN REPRESENTANTE_VENDA R ON R.EMPRESA = C.EMPRESA AND R.CADASTRO = C.VENDEDOR "
        "LEFT JOIN NATUREZA_OPERACAO N ON N.EMPRESA = C.EMPRESA AND N.CADASTRO = C.NATUREZA "
        "LEFT JOIN TRANSPORTADORA T ON T.EMPRESA = C.EMPRESA AND T.CADASTRO = C.TRANSPORTADORA "
        "LEFT JOIN TRANSPORTADORA D ON D.EMPRESA = C.EMPRESA AND D.CADASTRO = C.REDESPACHO "
        "LEFT JOIN MODALIDADE_FRETE M ON M.CADASTRO = C.MODALIDADE_FRETE "
        "LEFT JOIN BANCO B ON B.CADASTRO = C.BANCO "
        "LEFT JOIN INSTRUCAO_COBRANCA I ON I.EMPRESA = C.EMPRESA AND I.CADASTRO = C.INSTRUCAO_COBRANCA "
        "LEFT JOIN RAMO_ATIVIDADE A ON A.EMPRESA = C.EMPRESA AND A.CADASTRO = C.RAMO_ATIVIDADE "
        "LEFT JOIN CLIENTE S ON S.EMPRESA = C.EMPRESA AND S.CADASTRO = C.ASSOCIADO "
        "LEFT JOIN PLANO_CONTAS P ON P.EMPRESA = C.EMPRESA AND P.CADASTRO = C.PLANO_CONTAS "
        "LEFT JOIN REGIAO G ON G.EMPRESA = C.EMPRESA AND G.CADASTRO = C.REGIAO "
        "LEFT JOIN PAIS PA ON PA.CADASTRO = C.PAIS "
        "WHERE C.EMPRESA = :EMPRESA AND C.CADASTRO = :CADASTRO"));
    query1->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    query1->setInt(QStringLiteral("CADASTRO"), ClienteAtual);
    query1->open();
    mostrarLinha(*query1);
    // Finds the first field by its object name, as the constructor keeps no pointer to it. Without
    // such a field the focus simply stays where it was.
    if (auto* cadastro = findChild<QLineEdit*>(QStringLiteral("edtcadastro")))
        cadastro->setFocus(Qt::OtherFocusReason);
}
