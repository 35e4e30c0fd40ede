#pragma once
// The station of the customer history tests: documents of one customer
// written as other stations would, and stand-ins for the document screens
// that record what they were handed.
#include "parties/tests/telas_parties_teste.h"
#include "frames/menu_principal.h"
#include "services/mensagem_programas.h"
#include "services/relogio.h"

#include <QDialog>
#include <QTableView>
#include <QTimer>

namespace historicoteste {

// What a document screen found in the hand-over globals when it was created.
struct Aberto {
    QString classe;
    int empresa = 0;
    int numero = 0;
    QString serie;
    bool serieInformada = false;
    int cliente = 0;
    int fornecedor = 0;
    QString tipo;
    int sequencia = 0;
    int usuario = 0; // the session's user, who the screen writes as
};
inline std::vector<Aberto> abertos;

// The screen registers as a stand-in that records and closes at once.
inline void registrarGravadora(const QString& classe)
{
    RegistrarFormulario(classe, [classe]() -> QWidget* {
        abertos.push_back({classe, EmpresaAtual, NumeroDocumento, SerieDocumento, SerieDocumentoInformada,
                           ClienteAtual, FornecedorAtual, TipoDocumento, SequenciaDocumento, UsuarioAtual});
        auto* d = new QDialog;
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });
}

} // namespace historicoteste

class Historico : public TelasParties {
protected:
    void SetUp() override
    {
        TelasParties::SetUp();
        historicoteste::abertos.clear();
        ConsultaHistoricoAutomatica = false;
        ClienteAtual = 0;
        hoje = QDate(2026, 3, 10);
        DefinirRelogioEstacao([this] { return QDateTime(hoje, QTime(10, 0)); });
        empresa = EmpresaAtual;
        parsis(empresa, "1");
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_FATURAMENTO_OPERACIONAL) "
                 "VALUES (:E, '5102', 'VENDA', '2')",
                 {{"E", empresa}});
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_FATURAMENTO_OPERACIONAL) "
                 "VALUES (:E, '5910', 'BONIFICACAO', '1')",
                 {{"E", empresa}});
        concederAcesso({QStringLiteral("frmcons_historico_cliente")});
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        ConsultaHistoricoAutomatica = false;
        TelasParties::TearDown();
    }

    void parsis(int e, const char* multi)
    {
        executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, HISTORICO_CLIENTE_MULTI_EMPRESA) VALUES (:E, :M) "
                 "MATCHING (EMPRESA)",
                 {{"E", e}, {"M", multi}});
    }
    void cliente(int e, int codigo, const QString& nome, const QVariant& cnpj = QVariant())
    {
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF, ENDERECO, BAIRRO, CEP, CIDADE, ESTADO, FONE) "
                 "VALUES (:E, :C, :N, :CNPJ, 'RUA A', 'CENTRO', '89.010-000', 'BLUMENAU', 'SC', '(047)3333-3333')",
                 {{"E", e}, {"C", codigo}, {"N", nome}, {"CNPJ", cnpj}});
    }
    void nota(int e, int serie, int numero, int cli, const QDate& emissao, double total,
              const QString& status = QStringLiteral("Faturada"), const QString& natureza = QStringLiteral("5102"))
    {
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, EMISSAO, STATUS, NATUREZA_OPERACAO, TOTAL) "
                 "VALUES (:E, :S, :N, :C, :D, :ST, :NAT, :T)",
                 {{"E", e}, {"S", serie}, {"N", numero}, {"C", cli}, {"D", emissao.startOfDay()}, {"ST", status},
                  {"NAT", natureza}, {"T", total}});
    }
    void itemNota(int e, int serie, int numero, int seq, const QVariant& pedido)
    {
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PEDIDO_NUMERO) VALUES (:E, :S, :N, :Q, :P)",
                 {{"E", e}, {"S", serie}, {"N", numero}, {"Q", seq}, {"P", pedido}});
    }
    void titulo(int e, int cli, int numero, int seq, const QDate& vencimento, double saldo,
                const QDate& recebimento = {})
    {
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                 "SALDO, DATA_RECEBIMENTO) VALUES (:E, 'NF', :C, :N, 1, :Q, :EM, :V, :VAL, :S, :R)",
                 {{"E", e}, {"C", cli}, {"N", numero}, {"Q", seq}, {"EM", hoje.addDays(-90).startOfDay()},
                  {"V", vencimento.startOfDay()}, {"VAL", saldo == 0 ? 100.0 : saldo}, {"S", saldo},
                  {"R", recebimento.isValid() ? QVariant(recebimento.startOfDay()) : QVariant()}});
    }
    void cheque(int e, int numero, int cli, double valor, const QString& status)
    {
        executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, CLIENTE, EMISSAO, VENCIMENTO, VALOR, NUMERO_CHEQUE, "
                 "STATUS) VALUES (:E, :N, :C, :D, :D, :V, :NC, :S)",
                 {{"E", e}, {"N", numero}, {"C", cli}, {"D", hoje.startOfDay()}, {"V", valor},
                  {"NC", QString::number(numero)}, {"S", status}});
    }
    void pedido(int e, int numero, int cli, const QString& status, const QList<std::array<double, 3>>& itens)
    {
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, EMISSAO, STATUS) VALUES (:E, :N, :C, :D, :S)",
                 {{"E", e}, {"N", numero}, {"C", cli}, {"D", hoje.addDays(-numero).startOfDay()}, {"S", status}});
        int seq = 0;
        for (const auto& i : itens)
            executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, QUANTIDADE, QUANTIDADE_FATURADA, VALOR) "
                     "VALUES (:E, :N, :Q, :QT, :QF, :V)",
                     {{"E", e}, {"N", numero}, {"Q", ++seq}, {"QT", i[0]}, {"QF", i[1]}, {"V", i[2]}});
    }

    // The texts of one column of a list, top to bottom.
    static QStringList coluna(QTableView* lista, const QString& titulo)
    {
        QStringList textos;
        auto* m = lista->model();
        int c = -1;
        for (int i = 0; i < m->columnCount(); ++i)
            if (m->headerData(i, Qt::Horizontal).toString() == titulo)
                c = i;
        EXPECT_GE(c, 0) << titulo.toStdString();
        for (int r = 0; r < m->rowCount(); ++r)
            textos << m->data(m->index(r, c)).toString();
        return textos;
    }

    QDate hoje;
    int empresa = 0;
};
