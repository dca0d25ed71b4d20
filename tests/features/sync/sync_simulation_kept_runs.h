// The seeds of the simulation (sync_simulation_test.cpp): those of its ordinary run, and those that
// once found a fault, each kept with the steps it found it in and named after what it found.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <ostream>
#include <string>
#include <vector>

extern "C" void __asan_init() __attribute__((weak));
extern "C" void __tsan_init() __attribute__((weak));

namespace brumelo {

// The step table of the simulation now: 2 added what the program does by itself and the orders
// around it (sync_simulation_program_steps.h).
inline constexpr int kStepTable = 2;
// The table the ordinary run's fixed seeds take (seeds chosen by BRUMELO_SIM_SEEDS take kStepTable):
// the newest, so that what the program starts by itself meets every other step in CI.
inline constexpr int kOrdinaryStepTable = 2;

// A seed and the steps it runs; `name` names a kept case. A kept seed runs the step table it was
// found with, so that it keeps its draws.
struct SimulatedRun {
  std::string name;
  quint64 seed = 0;
  int steps = 0;
  int table = 1;
};

inline void PrintTo(const SimulatedRun& run, std::ostream* out) {
  *out << run.name << " (" << run.steps << " steps)";
}

// The seeds the ordinary run takes: a fixed set, fewer under a sanitizer; BRUMELO_SIM_SEEDS
// ("7", "1-40", "3,9") chooses others, BRUMELO_SIM_STEPS the steps of each and BRUMELO_SIM_TABLE
// their step table (the newest by default).
inline std::vector<SimulatedRun> simulatedSeeds() {
  const int chosenSteps = qEnvironmentVariableIntValue("BRUMELO_SIM_STEPS");
  const int steps = chosenSteps > 0 ? chosenSteps : 40;
  const int chosenTable = qEnvironmentVariableIntValue("BRUMELO_SIM_TABLE");
  const int table = chosenTable > 0 ? chosenTable : kStepTable;
  std::vector<SimulatedRun> runs;
  for (const QString& part : qEnvironmentVariable("BRUMELO_SIM_SEEDS").split(',', Qt::SkipEmptyParts)) {
    const QStringList range = part.split('-');
    const quint64 first = range.first().trimmed().toULongLong();
    const quint64 last = range.size() > 1 ? range.last().trimmed().toULongLong() : first;
    for (quint64 seed = first; seed <= last; ++seed) runs.push_back({"seed" + std::to_string(seed), seed, steps, table});
  }
  if (!runs.empty()) return runs;
  const bool sanitized = __asan_init != nullptr || __tsan_init != nullptr;
  for (quint64 seed = 1; seed <= (sanitized ? 4u : 31u); ++seed) {
    runs.push_back({"seed" + std::to_string(seed), seed, steps, kOrdinaryStepTable});
  }
  return runs;
}

inline std::vector<SimulatedRun> keptRuns() {
  return {
    // A's bulk save still writes when A signs out and B signs in: its rows reached B's cloud.
    SimulatedRun{"ALongJobAcrossTwoAccounts", 332, 60},
    // A pull cut short (its later reads made with nobody signed in) stored a watermark past rows
    // it never brought: a row the phone deleted stayed live here.
    SimulatedRun{"APullCutShortPassingRowsItNeverBrought", 900008, 60},
    // A held upload reaches the backend after the client gave up on it, and a row with nothing
    // left to send kept its own copy over the backend's: the two sides stayed different.
    SimulatedRun{"ACleanRowKeepingItsCopyOverALateUpload", 900036, 60},
    // The month was registered from fixed expenses no whole pull of the session had brought: its
    // stamp went over the later change of a fixed expense.
    SimulatedRun{"AMonthRegisteredOverALaterChangeNoWholePullBrought", 900238, 60},
    // The phone deletes an expense and the user's full pull passes the delete: the expense
    // stayed live here for good.
    SimulatedRun{"ADeleteAFullPullPassed", 10, 40},
    // The program is killed while a pull that has written rows waits on the backend: when the
    // pull's requests ended, it ended its scopes on the ledger its process had closed.
    SimulatedRun{"APullOutlivingItsLedger", 185, 60},
    // Restarted with B signed in, the hold waited for B, which synced last: B's pull let it go
    // and the month's registration wrote A's fixed expense and its payment into B's cloud.
    SimulatedRun{"OneAccountsFixedExpenseRegisteredForAnother", 15, 40},
    // A month both devices registered while the PC was signed out came down two months later:
    // the fold looked at the previous and the current month only, and both payments stayed.
    SimulatedRun{"AMonthRegisteredTwiceOlderThanTheFoldsWindow", 5048, 60},
    // The PC deleted a fixed expense whose month both devices had registered: the fold left
    // out the payments of a deleted fixed expense, and both stayed.
    SimulatedRun{"AMonthRegisteredTwiceOfAFixedExpenseDeletedSince", 5734, 60},
    // The client gives up on an upload the backend took, and the phone then edits the row: the
    // next push sent the row again over the phone's later change.
    SimulatedRun{"AnUploadOfUnknownOutcomeSentAgain", 2621, 60},
    // The backend refuses the PC's upload of a row, and the phone then changes the row: the
    // next push sent the row again over the phone's later change.
    SimulatedRun{"ARefusedUploadSentAgain", 20058, 100},
    // A signs out while a pull that brought the phone's registration of a month the PC had
    // registered runs: the fold after it deleted the duplicate with no session to mark the
    // delete for, and the backend kept both payments.
    SimulatedRun{"AFoldAfterItsSessionEnded", 8458, 60},
    // An upload held on its way lands as the faults are lifted, over the phone's registration of
    // the month in the last step, and the PC's later edit and deletes go over it: the check took
    // the phone's change for one made after the copy landed and asked for it on both sides.
    SimulatedRun{"ALateCopyLandingAfterTheLastStep", 8152, 60},
    // The PC's delete of a fixed expense is refused with a 500; the phone then registers the
    // month on it; the PC's next write sent the delete again over the phone's later change.
    SimulatedRun{"ARefusedDeleteSentAgain", 60055, 100},
    // The PC's pause of a fixed expense lands after the client gave up on it, over the phone's
    // later registration: the fixed expense stays paused, and no month after it is due.
    SimulatedRun{"APauseLandingLateBeforeTheMonth", 30272, 60},
    // A late copy of the PC's registration replaces the phone's later one, and the PC's pause
    // made before the copy landed goes over it: the fixed expense stays paused.
    SimulatedRun{"APauseGoingOverALateCopyBeforeTheMonth", 30765, 60},
    // B's phone registers a month B's PC had registered; the pull that brings its payment fails
    // another table, and B's later pulls bring nothing: the fold ran only after a pull with no
    // failed table that brought rows, so both payments stayed, and A's fold later deleted B's
    // duplicate for A.
    SimulatedRun{"AMonthRegisteredTwiceBesideAFailedTable", 60137, 100},
    // A's edit waits in the push's queue behind an upload of its row that hangs; A signs out,
    // the phone deletes the row, and when the old upload ends in A's next session the edit went
    // from the queue, compared by no pull, over the phone's later delete.
    SimulatedRun{"AnEditQueuedWhenItsSessionEnded", 90195, 100},
    // B deletes a fixed expense while its upload is on its way; the upload is answered while a
    // bulk save holds the ledger, and its bookkeeping held the row's lane until the save ended: the
    // delete went then, compared by no pull, over the month B's phone registered meanwhile.
    SimulatedRun{"ADeleteHeldBehindItsUploadsBookkeepingDuringALongJob", 100393, 100},
    // The PC's edit, not sent yet, meets the phone's delete, made after an edit of the phone
    // stamped later than the PC's edit but with the phone's clock gone back: the PC's edit is the
    // later of the two and wins, and the check asked for the phone's edit, stamped latest of all.
    SimulatedRun{"AnEditUnseenByThePhoneOverItsDeleteStampedEarlier", 240024, 100},
    // The PC pauses a fixed expense while its uploads fail; the pull after a restart compares the
    // pause with the phone's earlier save, stamped later by the phone's clock, and keeps the save:
    // the check took the pause for what the row showed and asked for no payment in later months.
    SimulatedRun{"APauseNotSentLosingToAnEarlierSaveStampedLater", 300265, 100},
    // The answer to A's upload of an expense hangs while A edits and deletes it, and the phone
    // then edits it; the answer reaches the client still waiting for it, and the edit and delete
    // that waited behind it went, compared with nothing, over the phone's later change.
    SimulatedRun{"WritesWaitingBehindAnAnswerThatCameLate", 160687, 100},
    // A's save reaches the backend but the answer to its upload hangs; the phone edits the expense
    // and deletes it, its clock gone back so that the delete is stamped before the save, and then
    // the client gives up on the upload: the save stayed marked unsent, the pull kept it over the
    // delete by the stamps, and the check asked for the delete since the phone had built on the save.
    SimulatedRun{"ASaveGivenUpOnAfterThePhoneBuiltOnItOverADeleteStampedEarlier", 2217, 100},
    // B's PC edits a fixed expense of the phone while the upload of its month's registration is
    // on its way; that copy lands, and B's phone registers the next month over it. The PC, its
    // edit still unsent, registers the month after, which stamps the edit later than every change
    // of the phone, and the pull keeps it: the check knew no stamp of the PC's registrations and
    // asked for the phone's registration.
    SimulatedRun{"AnEditStampedAgainByTheRegistrationOfALaterMonth", 361559, 60},
    // The answers to four of A's uploads hang and take every request slot of the push; A's edit of
    // an expense waits in the push's queue for a slot, and the phone edits the expense meanwhile.
    // When the client gave up on the four, the edit went, compared with nothing, over the phone's
    // later one.
    SimulatedRun{"AnEditWaitingForARequestSlotBehindHeldAnswers", 421287, 60},
    // B signs in while A's bulk save holds the ledger: B's first pull, a full one, fails its tables,
    // writes nothing and cannot record its watermark, so A's stays. B's pull by the sync button then
    // went on from A's watermark and stored it as B's: the phone's rows of B below it never came down.
    SimulatedRun{"AnIncrementalPullFromAnotherAccountsWatermark", 40487, 150, 2},
    // B's save of an expense is held on its way and given up on; B deletes the expense and the
    // delete goes up; the save lands after it: the pull kept the ledger's deleted row, with nothing
    // unsent but stamped later, over the backend's live copy, and the two sides stayed different.
    SimulatedRun{"ALateSaveLandingOverADeleteThatWentUp", 1000046, 60},
    // The same, another order: the month's stamp went over the phone's later change of a fixed
    // expense that no whole pull of the session had brought before the registration.
    SimulatedRun{"AMonthRegisteredOverAPhonesChangeNoWholePullBrought", 900575, 60},
    // The phone deletes a fixed expense; the pull after it fails for the fixed expenses, and the
    // month begins with the window open: the new day registered the month from the ledger's old
    // copy, charging the deleted fixed expense and sending it back live over the phone's delete.
    SimulatedRun{"AMonthStartedWithTheWindowOpenRegisteredFromAnOldCopy", 9041, 40, 2},
    // The phone moves April's payment of a fixed expense to 5 May on the month's last evening;
    // at May's start the moved payment counted as May's, and neither device wrote May's own.
    SimulatedRun{"APaymentMovedIntoTheNextMonthStandingInForItsOwn", 9271, 61, 2},
    // A saves the budget settings twice, the answer to the first upload hanging, and starts a bulk
    // save; the client gives up on the first, A signs out and B signs in before the save commits:
    // the second settings were marked for B and went to B's cloud, and never to A's.
    SimulatedRun{"BudgetSettingsMarkedForWhoeverIsSignedInWhenALongJobEnds", 9058, 7, 2},
    // A's edit of an expense waits for a pull (its upload refused); the pull's page has more than
    // one chunk, a bulk save starts after the first, and the phone edits the expense meanwhile:
    // the later chunk was compared with the copy read before the job, and A's edit went over the
    // phone's later one.
    SimulatedRun{"AChunkThatWaitedForALongJobComparedWithTheCopyReadBeforeIt", 9542, 9, 2},
    // A saves a fixed expense, which waits for the month's payment until the dashboard reads again;
    // the phone deletes it and the pulls after fail for the fixed expenses; a wake on a later day of
    // the month registered it from the ledger's old copy, sending it back live over the delete.
    SimulatedRun{"ANewDayOfTheMonthRegisteredFromAnOldCopy", 20, 40, 2},
    // The phone, its clock six minutes ahead, saves an expense and the PC pulls it; A deletes it
    // here while its uploads fail, and signs out: the next pull brought the same copy, stamped
    // after the delete by the phone's clock, and it came back over the delete made on it.
    SimulatedRun{"ADeleteOfAPulledCopyLosingToThatCopyStampedAhead", 5195, 40},
    // The phone, its clock eight minutes ahead, saves an expense and the PC pulls it; after a
    // restart A edits it, and the edit waits, not sent, through hung uploads, sign-outs and
    // failed pulls: a later pull brought the same copy, stamped after the edit, and it went over
    // the edit made on it.
    SimulatedRun{"AnEditOfAPulledCopyLosingToThatCopyStampedAhead", 60326, 80},
    // B saves a fixed expense and edits it while its upload's answer hangs; the program is killed,
    // the edit having gone up, and the pulls after fail for the fixed expenses; the phone, its clock
    // ten minutes slow, deletes the copy it left: the edit here, stamped later, went back over it.
    SimulatedRun{"AnEditThatWentUpSentAgainOverThePhonesDelete", 520, 60, 2},
    // A edits a fixed expense; the client gives up on the upload's answer, the upload having landed;
    // the phone, its clock four minutes slow, deletes the copy it left, and the edit went back over
    // the delete at a later pull, charging the months after.
    SimulatedRun{"AnEditWhoseAnswerWasLostSentAgainOverThePhonesDelete", 724, 60, 2},
    // The phone renames a category and deletes it while the PC's pulls of the categories fail; months
    // later A renames it here from its old copy to the very name the phone gave it: the deleted copy
    // holding that name was taken for the edit's own, and the later edit lost to the delete.
    SimulatedRun{"AnEditThatNeverWentTakenForTheCopyThePhoneDeleted", 17270, 150, 2},
    // The same rename of a category the phone had renamed and deleted, made here after a read of rows
    // by id had shown the backend past the delete's version; its upload's outcome was not known: the
    // delete, made before the rename went, was taken as made on its copy.
    SimulatedRun{"AnEditSentAfterAReadSawThePhonesDeleteTakenForItsCopy", 19439, 150, 2},
    // A registers August here and the phone does too; the whole pull that brings the phone's payment
    // stores its watermark, and the program is killed before that pull's fold: the later pulls,
    // past that watermark, folded only the months around them, and August stayed paid twice.
    SimulatedRun{"AMonthBothDevicesRegisteredWhosePullsFoldAKillCut", 770250, 300, 1},
    // B saves an expense; its upload lands but the answer hangs while a bulk save holds the ledger;
    // the client gives up and reads the row back, and finds the copy sent, but B signs out before
    // the bulk save ends; the phone, its clock ten minutes slow, edits that copy: the row left marked
    // went back over the edit at B's next session, by the stamps.
    SimulatedRun{"AReadBackWhoseSessionEndedDuringALongJob", 880014, 300, 1},
    // A's new fixed expense goes up but its answer hangs, and A signs out; the phone registers March
    // from the copy it left and then deletes it, its clock five minutes slow; the client gives up on
    // the answer with no session to read the row back. The registration's stamp of the last
    // registered month made the deleted copy look like another change: the fixed expense went back
    // up over the delete, by the stamps, at the next whole pull.
    SimulatedRun{"ADeleteOfAFixedExpenseThePhoneRegisteredAMonthFrom", 93433, 150, 2},
    // A's fixed expense goes up and its answer hangs; A pauses it, and the pause waits behind it;
    // the client gives up, and the pause's comparison reads the row, its answer held up in turn;
    // the phone registers April from the active copy; the comparison's answer, a day late by the
    // clock, still showed the copy before the registration, and the pause went over it.
    SimulatedRun{"AComparisonHeardADayAfterThePhoneRegisteredTheMonth", 909279, 60, 1},
  };
}


}  // namespace brumelo
