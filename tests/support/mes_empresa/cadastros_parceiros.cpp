#include "tests/support/mes_empresa/cadastros_parceiros.h"

#include "tests/support/mes_empresa/cadastro_tela.h"
#include "tests/support/mes_empresa/passos_mes.h"

#include "frames/formularios.h"
#include "parties/telas_parties.h"
#include "parties/ucad_cliente.h"
#include "parties/ucad_fornecedor.h"
#include "parties/ucad_transportadora.h"
#include "parties/vinculo_fornecedor.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace mes_empresa {
namespace cadastros_parceiros_detalhe {

using namespace passos_detalhe;

const QString NomeTransportadora = QStringLiteral("TRANSPORTES RAPIDO SUL LTDA");
const QString ContaDespesa = QStringLiteral("30.10.20.00.001");

// What the supplier screen opened from the carrier was handed, as it shows it.
QString Mostrado(const Tfrmcad_fornecedor& tela)
{
    QStringList r;
    for (const char* coluna : {"CNPJ_CPF", "IE_RG", "NOME", "ENDERECO", "NUMERO_ENDERECO", "BAIRRO", "CEP", "CIDADE",
                               "PAIS", "FONE"}) {
        const db::Field f = tela.query1->field(QString::fromLatin1(coluna));
        r << QString::fromLatin1(coluna) + QLatin1Char('=') + (f.isNull() ? QStringLiteral("<null>") : f.asString());
    }
    return r.join(QLatin1Char(' '));
}

// The supplier screen the carrier's save opens, modal, as its user meets
// it while this lives: what the carrier handed checked, the supplier's type
// and account chosen as the user chooses them, saved by its button, closed.
// The screen is looked for while events run (its modal loop runs them); what
// went wrong is noted for the caller to report once the save returns.
class CompletarFornecedorAoAbrir {
public:
    explicit CompletarFornecedorAoAbrir(QString esperado) : esperado_(std::move(esperado))
    {
        QObject::connect(&espera_, &QTimer::timeout, [this] { procurar(); });
        espera_.start(5);
    }
    bool atendido = false;
    QStringList falhas;

private:
    void procurar()
    {
        QWidget* janela = QApplication::activeModalWidget();
        if (!janela || !janela->isVisible())
            return;
        espera_.stop();
        atendido = true;
        auto* tela = qobject_cast<Tfrmcad_fornecedor*>(janela);
        if (!tela) {
            falhas << QStringLiteral("janela inesperada: ") + janela->windowTitle();
            janela->close();
            return;
        }
        QApplication::setActiveWindow(tela);
        QApplication::processEvents();
        if (tela->query1->state() != db::DatasetState::Insert)
            falhas << QStringLiteral("o fornecedor da transportadora não é um novo cadastro");
        if (const QString visto = Mostrado(*tela); visto != esperado_)
            falhas << QStringLiteral("a tela de fornecedores mostrou ") + visto + QStringLiteral(", esperado ") +
                          esperado_;
        tela->query1->field(QStringLiteral("TIPO_FORNECEDOR")).setInt(1);
        tela->query1->field(QStringLiteral("PLANO_CONTAS")).setString(ContaDespesa);
        tela->gravar(ui::Trigger::Button);
        tela->close();
    }

    QString esperado_;
    QTimer espera_;
};

} // namespace cadastros_parceiros_detalhe

using namespace cadastros_parceiros_detalhe;

void CadastrarClienteETransportadora(const db::Database& banco, int empresa)
{
    // The postal codes of both, in Curitiba, as the postal-code register
    // keeps them: the screens accept a postal code only of the city typed.
    for (const char* cep : {"80.020-310", "82.900-000"})
        Executar(banco,
                 "UPDATE OR INSERT INTO CEP (CADASTRO, CODIGO_CIDADE, CIDADE, ESTADO) VALUES (:CEP, 4106902, "
                 "'CURITIBA', 'PR') MATCHING (CADASTRO)",
                 {{"CEP", QString::fromLatin1(cep)}});
    // The customer, with the sales terms the quote and the invoice read
    // from it: nature, representative, collection instruction, account, and
    // its tax regime (a company with a CNPJ has one).
    {
        Tfrmcad_cliente tela;
        Cadastrar(banco, empresa, tela, QStringLiteral("CLIENTE"), Cliente,
                  {{"NOME", QStringLiteral("LOJAS SERRA AZUL LTDA")},
                   {"FANTASIA", QStringLiteral("SERRA AZUL")},
                   {"CNPJ_CPF", CnpjCliente},
                   {"IE_RG", QStringLiteral("9012345663")},
                   {"ENDERECO", QStringLiteral("RUA XV DE NOVEMBRO")},
                   {"NUMERO_ENDERECO", QStringLiteral("500")},
                   {"BAIRRO", QStringLiteral("CENTRO")},
                   {"FONE", QStringLiteral("4130304040")},
                   {"ENQUADRAMENTO_TRIBUTARIO", QStringLiteral("Lucro Real")},
                   {"NATUREZA", QStringLiteral("5.101")},
                   {"VENDEDOR", Representante},
                   {"INSTRUCAO_COBRANCA", 1},
                   {"PLANO_CONTAS", QStringLiteral("01.01.01.01.001")},
                   {"EMAIL", QStringLiteral("compras@serraazul.com.br")},
                   {"EMAIL_DEPTO_FINANCEIRO", QStringLiteral("financeiro@serraazul.com.br")}},
                  tela.edtnome,
                  // The postal code typed: the screen fills the city, state and country.
                  [&tela] {
                      Digitar(tela.edtcep->codeEdit(), QStringLiteral("80020310"), tela.edtcodigo_cidade->codeEdit());
                  });
    }
    // The carrier: its save asks to register its supplier and opens the
    // supplier screen (through the screen register, as the program opens it)
    // with what the carrier holds.
    if (!FormularioRegistrado(QStringLiteral("Tfrmcad_fornecedor")))
        RegistrarTelasParties();
    {
        // No supplier holds its CNPJ yet: the user wants one registered.
        RespostasDoUsuario respostas;
        const QString pergunta = PerguntaCadastroFornecedorTransportadora(NomeTransportadora);
        respostas.respostas.insert(pergunta, ui::Button::Yes);
        CompletarFornecedorAoAbrir fornecedor(
            QStringLiteral("CNPJ_CPF=") + CnpjTransportadora + QStringLiteral(" IE_RG=8765432147 NOME=") +
            NomeTransportadora +
            QStringLiteral(" ENDERECO=BR 116 NUMERO_ENDERECO=KM 10 BAIRRO=CAJURU CEP=82.900-000 CIDADE=4106902 "
                           "PAIS=1058 FONE=4133335555"));
        Tfrmcad_transportadora tela;
        QStringList& falhas = fornecedor.falhas;
        try {
            Cadastrar(banco, empresa, tela, QStringLiteral("TRANSPORTADORA"), Transportadora,
                      {{"NOME", NomeTransportadora},
                       {"FANTASIA", QStringLiteral("RAPIDO SUL")},
                       {"CNPJ_CPF", CnpjTransportadora},
                       {"IE_RG", QStringLiteral("8765432147")},
                       {"ENDERECO", QStringLiteral("BR 116")},
                       {"NUMERO_ENDERECO", QStringLiteral("KM 10")},
                       {"BAIRRO", QStringLiteral("CAJURU")},
                       {"FONE", QStringLiteral("4133335555")}},
                      tela.edtnome,
                      // The postal code typed: the screen fills the city and state.
                      [&tela] { Digitar(tela.edtcep->codeEdit(), QStringLiteral("82900000"), tela.edtcidade); });
        } catch (const std::runtime_error& e) {
            // The carrier unsaved: what the supplier screen showed says why.
            if (falhas.isEmpty())
                throw;
            Falhar(QStringLiteral("transportadora"),
                   QString::fromUtf8(e.what()) + QStringLiteral("; ") + falhas.join(QStringLiteral("; ")));
        }
        if (!fornecedor.atendido)
            falhas << QStringLiteral("a tela de fornecedores não abriu");
        if (respostas.respondidas.value(pergunta) != 1)
            falhas << QStringLiteral("a transportadora perguntou %1 vez(es) pelo fornecedor")
                          .arg(respostas.respondidas.value(pergunta));
        if (!falhas.isEmpty())
            Falhar(QStringLiteral("transportadora"), falhas.join(QStringLiteral("; ")));
    }
    // Stored linked to the supplier the supplier screen saved, of its CNPJ.
    const QString esperado = QString::number(Transportadora) + QLatin1Char('|') + CnpjTransportadora +
                             QLatin1Char('|') + NomeTransportadora + QStringLiteral("|1");
    const QStringList vinculos =
        Linhas(banco,
               QStringLiteral("SELECT T.CADASTRO, F.CNPJ_CPF, F.NOME, F.TIPO_FORNECEDOR FROM TRANSPORTADORA T LEFT JOIN "
                              "FORNECEDOR F ON F.EMPRESA = T.EMPRESA AND F.CADASTRO = T.FORNECEDOR WHERE T.EMPRESA = :E "
                              "ORDER BY T.CADASTRO"),
               empresa);
    const QString prefixo = QString::number(Transportadora) + QLatin1Char('|');
    const auto vinculo = std::find_if(vinculos.begin(), vinculos.end(),
                                      [&prefixo](const QString& l) { return l.startsWith(prefixo); });
    if (vinculo == vinculos.end() || *vinculo != esperado)
        Falhar(QStringLiteral("transportadora"), QStringLiteral("fornecedor vinculado: ") +
                                                     (vinculo == vinculos.end() ? QStringLiteral("nenhum") : *vinculo));
}

} // namespace mes_empresa
