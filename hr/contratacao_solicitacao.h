#pragma once
// Hiring an applicant: the employee made from a stored job application of
// the company, in one statement (the application's personal data, admitted
// on the server's date, salary 0, every yes/no answer "no").
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

// An employee of the application's company who already holds its CPF.
struct FuncionarioComCpf {
    int codigo = 0;
    QString nome;
    bool demitido = false; // dismissal date set, or inactive
};

enum class DecisaoContratacao { Criar, NaoGravada, CpfInvalido, JaFuncionario, FuncionarioDemitido };

struct AvaliacaoContratacao {
    DecisaoContratacao decisao = DecisaoContratacao::Criar;
    QString mensagem; // empty for Criar
};

// The rule over the stored application (gravada: it has a row; cpf: as
// stored) and the company's employee holding that CPF, if any. Another
// company's employee does not count: each company hires on its own.
AvaliacaoContratacao AvaliarContratacao(bool gravada, const QString& cpf,
                                        const std::optional<FuncionarioComCpf>& mesmoCpf);

struct ResultadoContratacao {
    AvaliacaoContratacao avaliacao;
    int funcionario = 0; // code of the employee created (Criar only)
    QString nome;
    // The application's courses, longer than the employee's remark keeps:
    // their length and the remark's width (0: they fitted).
    int caracteresCursos = 0, larguraObservacao = 0;
};

// Held in `tr` until it ends: two stations storing one CPF (a hire, in any
// company) or time card (the employee register) meet there, and the later
// one finds the earlier's employee.
void TravarCpfFuncionario(db::Transaction& tr);

// Reads the stored application (empresa, cadastro), applies the rule and,
// when it allows, inserts the employee under the company's highest code + 1
// (drawn again when another station stored that code first) and commits.
// The CPF is looked for under TravarCpfFuncionario (`tr` read committed).
// The courses text goes to the employee's remarks, cut to their width.
// Writes no history row (the caller does, after the commit).
ResultadoContratacao CriarFuncionarioDaSolicitacao(db::Transaction& tr, int empresa, int cadastro);
